#pragma once
// The dedicated server's settings that only the configuration file (and a few flags)
// set: connection and login bounds, chat pace, the operators' roles, the message of
// the day and the log file. The settings the command line always had (port, bind,
// level, frame rate) stay in LaunchOptions; the configuration file fills both.
#include <cstdint>
#include <string>
#include <vector>

namespace kestrow {

struct ServerSettings {
    // [server]
    int maxPlayers = 0;  // characters in the world at once; 0: no limit beyond the connections
    std::string motd;    // shown to each player entering the world; empty: none
    // [saving]
    double saveInterval = 60;
    // [connections]
    int maxConnections = 1000;
    int maxUnauthenticated = 250;
    int maxUnauthenticatedPerAddress = 32;
    int maxMessageSize = 16 * 1024;
    int maxMessagesPerUpdate = 100;
    // [movement]
    int maxRefusedMoves = 10;  // refused move claims within 10 s that close the client; 0: never
    // [login]
    double loginTimeout = 10;
    int loginChecksPerFrame = 4;
    int loginWorkers = 2;
    double loginFailureDelay = 1;
    double loginFailureDelayMax = 30;
    // [worlds]: how long an account's lease on a shared store lasts and how often its
    // server renews it (AccountLeases)
    double leaseSeconds = 30;
    double leaseRenewSeconds = 10;
    // [chat]
    int chatRateMessages = 5;
    double chatRateSeconds = 5;
    // [operators]
    std::vector<std::string> administrators;
    int commandLogLinesPerSecond = 5;  // refused chat commands logged per second at most
    // [log]
    std::string logFile;             // empty: the console only
    int logFileMaxMb = 10;           // size at which the file is rotated
    int logFiles = 5;                // rotated files kept beside the current one
    int logLinesPerConnection = 10;  // lines about what one client does, per second
    int logLinesPerAddress = 10;     // lines about one address's comings and goings, per second
};

}  // namespace kestrow
