#pragma once
// What the command line asked for. One executable is the client, the dedicated
// server, the host and the bots; the options pick the mode.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/config/ServerSettings.h"

namespace kestrow {

enum class LaunchMode { Client, Server, Host, Connect, Bots };

struct LaunchOptions {
    LaunchMode mode = LaunchMode::Client;
    int port = 7777;
    std::string connectAddress;  // HOST[:PORT] for --connect and --bots
    std::string dataDir;         // empty: the user's data folder
    int level = 1;
    int bots = 0;
    // The first bot's account number, so that several bot processes can share
    // one server with accounts apart (bot1..bot500 here, bot501.. there).
    int firstBot = 1;
    // Scripted starts for players, operators and tests.
    std::string account;
    std::string password;
    std::string character;
    int classIndex = 0;
    std::vector<std::string> press;  // virtual buttons pressed once in the world
    float lookDown = 0;              // degrees the view is tilted down once in the world
    std::string craft;               // recipe crafted from the crafting panel once it is open
    std::string build;               // host: a building piece placed ahead once in the world
    // A host's own player only, placed and equipped for an operator's check or a
    // test's picture: the server does this for itself, a client never asks it.
    std::optional<std::array<float, 3>> spawnAt;    // where the player stands
    std::optional<std::array<float, 3>> lookAt;     // the point it faces and looks at
    std::vector<std::pair<std::string, int>> give;  // item names and amounts
    // Virtual buttons (or MouseLeft, MouseRight) held down for some seconds in
    // the world, or pressed afresh every so often for that long (a user's
    // clicks at a tree: a melee swing takes one press each).
    struct Hold {
        std::string button;
        double seconds = 0;
        double every = 0;  // 0: held throughout
    };
    std::vector<Hold> hold;
    std::string screenshot;
    double screenshotAfter = 0;
    double frameRate = 60;    // dedicated server frames per second
    int maxFrameRate = 0;     // client: frames per second at most when above the display's; 0 none
    std::string bindAddress;  // server and host: the address to listen on; empty: every interface
    // Threads that replay players' moves beside the server's main thread;
    // below 0: the core count minus one.
    int replayWorkers = -1;
    // Operating a dedicated server (and a host): where monitors read the metrics
    // (ADDR:PORT; empty: not served), the backup schedule and how many copies stay,
    // and the most nodes one navigation search may visit.
    std::string metricsAddress;
    double backupInterval = 0;  // seconds; 0: only the console's `backup`
    int backupKeep = 7;
    int navigationBudget = 0;  // 0: the navigation's own default
    // Dedicated server: other players one connection observes at most, nearest first.
    int observePlayers = 100;
    // Dedicated server: where the data is kept (DatabaseUrl: empty or sqlite:PATH for a
    // SQLite file, postgresql://... for a shared server), and a file whose first line is
    // that server's password, so it need not stand in the URL.
    std::string database;
    std::string databasePasswordFile;
    // The dedicated server's settings file; empty: server.toml in the data folder.
    std::string configFile;
    // Where --account's password was read from (--password-file), so it need not stand
    // on the command line, which every user of the machine can read.
    std::string passwordFile;
    ServerSettings server;
    // The flags given on the command line ("--port"): they override the settings file.
    std::set<std::string> givenFlags;
};

// Parses the command line. Returns an exit code when the program should stop
// at once (--version, --help, a mistake), or nothing to go on with `out`.
std::optional<int> ParseCommandLine(int argc, char** argv, LaunchOptions& out);

}  // namespace kestrow
