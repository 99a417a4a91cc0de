#pragma once
// The application's version string. A client sends it at login and the server
// refuses any client whose text differs in a single character, so every build
// of one release must carry the same text (set once, in CMakeLists.txt).
#include <string_view>

namespace kestrow {

inline constexpr std::string_view kApplicationVersion = KESTROW_VERSION;

}  // namespace kestrow
