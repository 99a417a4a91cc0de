/*
 * Starts dedicated servers inside the test process and checks from outside whether each start
 * succeeds or is refused. Each start gets its own World on its own temporary data folder, and port
 * 0 where the server is expected to listen, so the cases share neither a database nor a port.
 * Options are filled in directly or parsed from command line words, Start runs against the world,
 * and the result is then read from the world's services, its log or a real TCP connect. The folder
 * is declared before the world so that the world, which keeps its files there, is destroyed first.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "app/DedicatedServer.h"
#include "persistence/TempFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkServer.h"
#include "player/ParallelReplay.h"

using namespace kestrow;

TEST(DedicatedServer, StartsOnALevelWithItsNavigationMesh) {
    LaunchOptions options;
    options.mode = LaunchMode::Server;
    options.level = 1;
    options.port = 0;  // any free port
    TempFolder data;   // the level's database goes here, not into the user's folder
    World world({.name = "server", .dataFolder = data.path()});
    ASSERT_TRUE(DedicatedServer(options).Start(world));
    EXPECT_NE(Navigation::Of(world).mesh(), nullptr);
    EXPECT_EQ(world.scenes().active()->buildIndex, 1);
    // The level also has to run for a second of world time, not just load.
    world.Advance(1.0);
}

TEST(DedicatedServer, RefusesALevelThatDoesNotExist) {
    LaunchOptions options;
    options.level = 99;
    TempFolder data;
    World world({.name = "server", .dataFolder = data.path()});
    // Attached before Start, because the line it must catch is written while Start runs.
    LogCapture capture(world.log());
    EXPECT_FALSE(DedicatedServer(options).Start(world));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "server cannot start: level 99 does not load"));
}

// The replay threads come from the command line; by default every core but
// the main thread's.
TEST(DedicatedServer, ReplaysOnTheWorkersTheCommandLineAsks) {
    struct Case {
        std::vector<std::string> words;
        size_t workers;
    };
    // Each row is taken by value, because the body adds a word to it and the elements of a braced
    // list are const.
    for (Case c : {Case{{"--server"}, ParallelReplay::DefaultWorkers()},
                   Case{{"--server", "--replay-workers", "0"}, 0},
                   Case{{"--server", "--replay-workers", "3"}, 3}}) {
        // The program name takes the place of argv[0]. It goes in before the pointers are
        // collected, since an insert may move the strings and leave pointers taken earlier
        // dangling.
        c.words.insert(c.words.begin(), "kestrow");
        std::vector<char*> argv;
        // argv only points into the words, so these must stay alive and unchanged until the parse
        // is over.
        for (std::string& w : c.words)
            argv.push_back(w.data());
        LaunchOptions options;
        // An empty result means that the program should go on; a value is the exit code it should
        // end with.
        ASSERT_FALSE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options));
        options.port = 0;  // any free port
        TempFolder data;
        World world({.name = "server", .dataFolder = data.path()});
        ASSERT_TRUE(DedicatedServer(options).Start(world));
        ASSERT_NE(world.service<ParallelReplay>(), nullptr);
        // The printed word count helps to tell the rows apart: 2 for the default, 4 for the rows
        // that name a number.
        EXPECT_EQ(world.service<ParallelReplay>()->workers(), c.workers) << c.words.size();
    }
    std::vector<std::string> words = {"kestrow", "--server", "--replay-workers", "-1"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    LaunchOptions options;
    // A negative count is refused by the parser itself, so no world or server is needed here.
    EXPECT_TRUE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options));
}

namespace {

// A TCP connect to 127.0.0.1:port, as a client on this machine would try it.
bool Reachable(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Socket addresses hold the port in network byte order, hence htons.
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

TEST(DedicatedServer, ListensOnTheBoundAddressOnlyAndRefusesOneThatIsNoAddress) {
    struct Case {
        std::string bind;
        bool starts;
        bool reachableOnLoopback;
    };
    // The third column only matters for rows that start; the refused rows leave the loop before it
    // is read.
    const std::vector<Case> cases = {
        {"", true, true},             // every interface, the default
        {"127.0.0.1", true, true},    // this machine only
        {"127.0.0.2", true, false},   // another loopback address: not 127.0.0.1
        {"localhost", false, false},  // names are not resolved
        {"256.1.1.1", false, false},  // no address at all
        {"127.0.0.1; true", false, false},
    };
    for (const Case& c : cases) {
        LaunchOptions options;
        options.mode = LaunchMode::Server;
        options.port = 0;
        options.bindAddress = c.bind;
        TempFolder data;
        World world({.name = "server", .dataFolder = data.path()});
        // Attached before Start, so that a refusal's line is caught.
        LogCapture capture(world.log());
        EXPECT_EQ(DedicatedServer(options).Start(world), c.starts) << c.bind;
        if (!c.starts) {
            EXPECT_TRUE(capture.ContainsFragment(LogLevel::Error, "cannot listen on " + c.bind))
                << c.bind;
            // A refused start has no listening port to try, so the row ends here.
            continue;
        }
        // Port 0 lets the system choose, so the real port has to be asked from the running server.
        const int port = NetworkManager::Of(world)->server().port();
        EXPECT_EQ(Reachable(port), c.reachableOnLoopback) << c.bind;
    }
}

// A database the server could not keep its logins and characters in stops the start
// (the process then exits non-zero) with a line naming the file and the reason.
TEST(DedicatedServer, RefusesToStartOnADatabaseItCannotWrite) {
    // prepare spoils the database path before the server sees it; reason is the text SQLite gives
    // for that kind of damage and must end up in the server's error line.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> prepare;
        const char* reason;
    };
    // Keeps the other program's connection, and with it the lock, open after prepare returns. It
    // stays empty for the rows that lock nothing.
    std::unique_ptr<SQLite::Database> holder;
    const Case cases[] = {
        {"a folder where the file should be",
         [](const std::filesystem::path& file) { std::filesystem::create_directories(file); },
         "unable to open database file"},
        {"a file that is no database",
         [](const std::filesystem::path& file) { std::ofstream(file) << std::string(4096, 'x'); },
         "file is not a database"},
        {"a file another program holds locked",
         [&holder](const std::filesystem::path& file) {
             holder = std::make_unique<SQLite::Database>(
                 file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             // In WAL mode a writer does not block readers, so the server can still read this file
             // and only its writing fails.
             holder->exec("PRAGMA journal_mode=WAL");
             holder->exec("CREATE TABLE kept (x)");
             // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write.
             // The transaction is never committed, so the lock lasts until the connection closes.
             holder->exec("BEGIN IMMEDIATE");
         },
         "database is locked"},
        // Complete from an earlier run, so only the server's first write would notice.
        {"a complete file another program holds locked",
         [&holder](const std::filesystem::path& file) {
             {
                 // The inner block destroys this world, and so ends its use of the file, before
                 // the lock is taken below.
                 World earlier({.name = "earlier", .dataFolder = file.parent_path()});
                 LaunchOptions first;
                 first.level = 1;
                 first.port = 0;
                 ASSERT_TRUE(DedicatedServer(first).Start(earlier));
             }
             // Opened without the create flag: the file must already be there from the earlier
             // run, or the constructor throws.
             holder = std::make_unique<SQLite::Database>(file, SQLite::OPEN_READWRITE);
             holder->exec("BEGIN IMMEDIATE");
         },
         "database is locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchOptions options;
        options.level = 1;
        options.port = 0;
        TempFolder data;
        // Has to be the very file the server opens in its data folder, or the preparation would
        // have no effect.
        const std::filesystem::path file = data.path() / "Database.sqlite";
        c.prepare(file);
        {
            // The block ends the server's world before the lock is released and the folder is
            // removed.
            World world({.name = "server", .dataFolder = data.path()});
            LogCapture capture(world.log());
            EXPECT_FALSE(DedicatedServer(options).Start(world));
            EXPECT_TRUE(capture.ContainsFragment(
                LogLevel::Error, "server cannot start: the database " + file.string() +
                                     " cannot be written: " + c.reason));
            // The refusal must come before the server announces itself as running.
            EXPECT_FALSE(capture.ContainsFragment(LogLevel::Info, "server running level"));
        }
        // Closing the connection rolls back its open transaction and frees the file before this
        // row's folder goes.
        holder.reset();
    }
}
