/*
 * Picks the mode named by the parsed options, builds its runner and returns that runner's result
 * as the exit code. The command line itself may end the run early with its own code, and a mode
 * that cannot start returns 2.
 */
#include "app/App.h"

#include <cstdio>

#include "app/BotSwarm.h"
#include "app/DedicatedServer.h"
#include "app/LaunchOptions.h"
#include "app/config/ServerConfig.h"
#include "platform/engine/Logger.h"

#ifdef KESTROW_HAS_CLIENT
#include "app/client/ClientApp.h"
#endif

namespace kestrow {

int RunApp(int argc, char** argv) {
    LaunchOptions options;
    if (auto exitCode = ParseCommandLine(argc, argv, options)) return *exitCode;
    switch (options.mode) {
        case LaunchMode::Server:
            if (auto error = ServerConfig::Load(options)) {
                Logger::Process().Error("server cannot start: " + *error);
                return 2;
            }
            Logger::Process().Info("settings from " + ServerConfig::PathFor(options).string());
            return DedicatedServer(options).Run();
        case LaunchMode::Bots:
            return BotSwarm(options).Run();
#ifdef KESTROW_HAS_CLIENT
        case LaunchMode::Client:
        case LaunchMode::Host:
        case LaunchMode::Connect:
            return ClientApp(options).Run();
#endif
        // A build without KESTROW_HAS_CLIENT sends Client, Host and Connect here, so they end with
        // a log line and 2.
        default:
            Logger::Process().Error("this mode is not available in this build yet");
            return 2;
    }
}

}  // namespace kestrow
