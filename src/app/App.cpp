#include "app/App.h"

#include <cstdio>

#include "app/DedicatedServer.h"
#include "app/LaunchOptions.h"
#include "platform/engine/Logger.h"

namespace kestrow {

int RunApp(int argc, char** argv) {
    LaunchOptions options;
    if (auto exitCode = ParseCommandLine(argc, argv, options)) return *exitCode;
    switch (options.mode) {
        case LaunchMode::Server:
            return DedicatedServer(options).Run();
        default:
            Logger::Process().Error("this build runs only the dedicated server (--server) so far");
            return 2;
    }
}

}  // namespace kestrow
