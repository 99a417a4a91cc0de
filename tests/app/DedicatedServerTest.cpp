#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DedicatedServer.h"
#include "persistence/TempFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"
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
    world.Advance(1.0);
}

TEST(DedicatedServer, RefusesALevelThatDoesNotExist) {
    LaunchOptions options;
    options.level = 99;
    TempFolder data;
    World world({.name = "server", .dataFolder = data.path()});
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
    for (Case c : {Case{{"--server"}, ParallelReplay::DefaultWorkers()},
                   Case{{"--server", "--replay-workers", "0"}, 0},
                   Case{{"--server", "--replay-workers", "3"}, 3}}) {
        c.words.insert(c.words.begin(), "kestrow");
        std::vector<char*> argv;
        for (std::string& w : c.words)
            argv.push_back(w.data());
        LaunchOptions options;
        ASSERT_FALSE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options));
        options.port = 0;  // any free port
        TempFolder data;
        World world({.name = "server", .dataFolder = data.path()});
        ASSERT_TRUE(DedicatedServer(options).Start(world));
        ASSERT_NE(world.service<ParallelReplay>(), nullptr);
        EXPECT_EQ(world.service<ParallelReplay>()->workers(), c.workers) << c.words.size();
    }
    std::vector<std::string> words = {"kestrow", "--server", "--replay-workers", "-1"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    LaunchOptions options;
    EXPECT_TRUE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options));
}
