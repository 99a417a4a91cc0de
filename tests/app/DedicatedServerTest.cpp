#include <gtest/gtest.h>

#include "app/DedicatedServer.h"
#include "persistence/TempFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"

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
