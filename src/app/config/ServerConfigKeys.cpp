// Every setting of the server's configuration file, one line each: add a setting by
// adding its field (LaunchOptions or ServerSettings) and one line here.
#include "app/config/ConfigKey.h"

namespace kestrow {

// Builds the list that drives the reading, checking and describing of the server's configuration
// file. Setting ties a section and name to a member of LaunchOptions or ServerSettings, and the
// member's type decides which TOML values are accepted and how the default is printed.
// ServerConfig searches the list by section and name to read a file, and walks it in order to
// write a fresh one, so a new entry needs no code there. Entries of one section must stay
// together, because the writer starts a table header at each change of section.
const std::vector<ConfigKey>& ServerConfigKeys() {
    using L = LaunchOptions;
    using S = ServerSettings;
    // Built on the first call and constant from then on. The type in Range must be the member's
    // own, as Setting deduces one type from both: a double member needs Range<double>. Both ends
    // are allowed, so port 1 and port 65535 pass while 0 is refused. Where 0 or -1 has a special
    // meaning, the range has to start there, or the file could not express it. Texts and lists
    // take no range, and their fifth argument is the flag. An entry without a flag has its file
    // value stored whatever the command line held.
    static const std::vector<ConfigKey> keys = {
        Setting("server", "port", &L::port, "TCP port to listen on", Range<int>{1, 65535},
                "--port"),
        Setting("server", "bind", &L::bindAddress, "address to listen on; empty: every interface",
                "--bind"),
        Setting("server", "level", &L::level, "level to run (build index)", Range<int>{0, 1000},
                "--level"),
        Setting("server", "frame_rate", &L::frameRate, "frames per second", Range<double>{1, 1000},
                "--frame-rate"),
        Setting("server", "replay_workers", &L::replayWorkers,
                "threads replaying players' moves; -1: the core count minus one",
                Range<int>{-1, 256}, "--replay-workers"),
        Setting("server", "observe_players", &L::observePlayers,
                "other players one connection observes at most, nearest first",
                Range<int>{1, 100000}, "--observe-players"),
        Setting("server", "database", &L::database,
                "where the data is kept: sqlite:PATH, or postgresql://USER@HOST[:PORT]/DATABASE "
                "shared by several servers; empty: Database.sqlite in the data folder",
                "--database"),
        Setting("server", "database_password_file", &L::databasePasswordFile,
                "file whose first line is the PostgreSQL password (else PGPASSWORD or ~/.pgpass)",
                "--database-password-file"),
        Setting("server", "max_players", &S::maxPlayers,
                "players in the world at once; 0: no limit but max_connections",
                Range<int>{0, 100000}),
        Setting("server", "motd", &S::motd, "message of the day shown on entering the world"),
        Setting("saving", "interval", &S::saveInterval, "seconds between two periodic saves",
                Range<double>{1, 86400}),
        Setting("connections", "max_connections", &S::maxConnections,
                "connections at once, logged in or not", Range<int>{1, 100000}),
        Setting("connections", "max_unauthenticated", &S::maxUnauthenticated,
                "connections at once that have not logged in yet; 0: no limit",
                Range<int>{0, 100000}),
        Setting("connections", "max_unauthenticated_per_address", &S::maxUnauthenticatedPerAddress,
                "of those, from one address; 0: no limit", Range<int>{0, 100000}),
        Setting("connections", "max_message_size", &S::maxMessageSize,
                "bytes of the largest message a client may send", Range<int>{1024, 1 << 24}),
        Setting("connections", "max_messages_per_frame", &S::maxMessagesPerUpdate,
                "messages read from one connection per frame", Range<int>{1, 100000}),
        Setting("movement", "max_refused_moves", &S::maxRefusedMoves,
                "refused move claims (too fast, too high) within 10 s that close the client; "
                "0: never",
                Range<int>{0, 100000}),
        Setting("login", "timeout", &S::loginTimeout,
                "seconds a connection has to log in; 0: no limit", Range<double>{0, 3600}),
        Setting("login", "checks_per_frame", &S::loginChecksPerFrame,
                "password checks started per frame", Range<int>{1, 1000}),
        Setting("login", "workers", &S::loginWorkers, "threads checking passwords",
                Range<int>{1, 64}),
        Setting("login", "failure_delay", &S::loginFailureDelay,
                "seconds the next login of an address or account waits after a failure "
                "(doubling with each)",
                Range<double>{0, 3600}),
        Setting("login", "failure_delay_max", &S::loginFailureDelayMax,
                "the longest that wait grows to, seconds", Range<double>{0, 86400}),
        Setting("chat", "rate_messages", &S::chatRateMessages,
                "lines a player may send within rate_seconds", Range<int>{1, 1000}),
        Setting("chat", "rate_seconds", &S::chatRateSeconds, "the window of rate_messages",
                Range<double>{0.1, 3600}),
        Setting("operators", "administrators", &S::administrators,
                "accounts that may use the server commands in chat (more with: op ACCOUNT)"),
        Setting("operators", "refused_lines_per_second", &S::commandLogLinesPerSecond,
                "refused chat commands logged per second at most", Range<int>{1, 1000}),
        Setting("backup", "interval", &L::backupInterval,
                "seconds between online backups into backups/ of the data folder; 0: only the "
                "console's backup",
                Range<double>{0, 31.0 * 24 * 3600}, "--backup-interval"),
        Setting("backup", "keep", &L::backupKeep, "good backups kept; older ones are removed",
                Range<int>{1, 1000}, "--backup-keep"),
        Setting("metrics", "address", &L::metricsAddress,
                "ADDR:PORT serving /metrics, /healthz and /readyz; empty: not served", "--metrics"),
        Setting("navigation", "search_budget", &L::navigationBudget,
                "most nodes one monster's path search visits; 0: the default (4096)",
                Range<int>{0, 65535}, "--nav-budget"),
        Setting("log", "file", &S::logFile, "file the log goes to as well; empty: console only",
                "--log-file"),
        Setting("log", "max_size_mb", &S::logFileMaxMb, "megabytes at which the file rotates",
                Range<int>{1, 100000}),
        Setting("log", "files", &S::logFiles, "rotated files kept", Range<int>{1, 1000}),
        Setting("log", "lines_per_connection", &S::logLinesPerConnection,
                "lines a second about what one client does (refusals); 0: no cap",
                Range<int>{0, 100000}),
        Setting("log", "lines_per_address", &S::logLinesPerAddress,
                "lines a second about one address's connections coming and going; 0: no cap",
                Range<int>{0, 100000}),
    };
    // The list lives as long as the program, so the pointers FindKey hands out into it stay valid.
    // The ranges are applied to values from the file, not to the defaults, which come from the
    // members' initialisers: a default outside its range would be printed in a fresh file and then
    // refused once its line is uncommented. Whole numbers are compared as 64-bit values before
    // they are narrowed, so a port of 70000 is refused instead of wrapping. An int setting refuses
    // 2.0, while a double setting accepts both 60 and 60.0.
    return keys;
}

}  // namespace kestrow
