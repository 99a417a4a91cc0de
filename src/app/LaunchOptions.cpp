#include "app/LaunchOptions.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "core/ApplicationVersion.h"

namespace kestrow {

std::optional<int> ParseCommandLine(int argc, char** argv, LaunchOptions& out) {
    CLI::App cli{
        "Kestrow: a multiplayer survival game. Without options it opens the game's window."};
    bool version = false, server = false, host = false;
    cli.add_flag("--version", version, "print the version and exit");
    auto* serverFlag = cli.add_flag("--server", server, "run a dedicated server without a window");
    auto* hostFlag = cli.add_flag("--host", host, "run a server and play on it");
    auto* connect = cli.add_option("--connect", out.connectAddress, "connect to HOST[:PORT]");
    auto* bots = cli.add_option("--bots", out.bots, "run N scripted players (with --connect)")
                     ->check(CLI::Range(1, 10000));
    cli.add_option("--first", out.firstBot, "number of the first bot's account (with --bots)")
        ->check(CLI::Range(1, 1000000))
        ->needs(bots);
    cli.add_option("--port", out.port, "TCP port to listen on (server, host)")
        ->check(CLI::Range(1, 65535));
    cli.add_option("--data-dir", out.dataDir, "folder of the database and stored settings");
    cli.add_option("--level", out.level, "level to run (build index)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--frame-rate", out.frameRate, "dedicated server frames per second")
        ->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--max-fps", out.maxFrameRate,
                   "client frames per second at most, when above the display's refresh rate")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--bind", out.bindAddress,
                   "address to listen on (server, host); default: every interface");
    cli.add_option("--replay-workers", out.replayWorkers,
                   "threads replaying players' moves beside the server's own (default: cores - 1)")
        ->check(CLI::Range(0, 256));
    cli.add_option("--account", out.account, "log in with this account");
    cli.add_option("--password", out.password, "password for --account");
    cli.add_option("--character", out.character, "create (when missing) and select this character");
    cli.add_option("--class", out.classIndex, "player class of a created --character")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--press", out.press, "virtual buttons to press once in the world (inventory)");
    cli.add_option("--look-down", out.lookDown, "degrees to tilt the view down once in the world")
        ->check(CLI::Range(0.0f, 90.0f));
    cli.add_option("--craft", out.craft, "recipe to craft from the crafting panel once it is open");
    cli.add_option("--build", out.build, "host: place this building piece ahead once in the world");
    cli.add_option("--screenshot", out.screenshot, "save a PNG of the window and quit");
    cli.add_option("--after", out.screenshotAfter, "seconds before --screenshot")
        ->check(CLI::NonNegativeNumber);
    serverFlag->excludes(hostFlag)->excludes(connect);
    hostFlag->excludes(connect);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    if (version) {
        std::printf("%.*s\n", static_cast<int>(kApplicationVersion.size()),
                    kApplicationVersion.data());
        return 0;
    }
    if (out.bots > 0 && out.connectAddress.empty()) {
        std::fprintf(stderr, "--bots needs --connect HOST[:PORT]\n");
        return 2;
    }
    out.mode = out.bots > 0                  ? LaunchMode::Bots
               : server                      ? LaunchMode::Server
               : host                        ? LaunchMode::Host
               : !out.connectAddress.empty() ? LaunchMode::Connect
                                             : LaunchMode::Client;
    return std::nullopt;
}

}  // namespace kestrow
