#pragma once
// The one executable's entry: parses the command line and runs the chosen mode.

namespace kestrow {

int RunApp(int argc, char** argv);

}  // namespace kestrow
