/*
 * Checks how the client's frame rate cap is chosen and where a wish for another one comes from.
 * Pick combines the display's rate with the requested one, Requested reads the request from the
 * stored settings, and the command line parser puts its own value into the launch options.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/FrameRateCap.h"
#include "app/LaunchOptions.h"
#include "persistence/TempFolder.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"

using namespace kestrow;

// The display's rate, 60 when it does not tell, and a setting only when it asks for more.
TEST(FrameRateCap, TheDisplaysRateOrSixtyUnlessTheSettingAsksForMore) {
    struct Case {
        int display, requested, cap;
    };
    // With no display rate 60 stands in, so a request of 30 changes nothing and 90 wins. A request
    // of 100000 is held to 1000.
    for (Case c : std::vector<Case>{{60, 0, 60},
                                    {144, 0, 144},
                                    {0, 0, 60},
                                    {-1, 0, 60},
                                    {0, 30, 60},
                                    {144, 60, 144},
                                    {60, 240, 240},
                                    {0, 90, 90},
                                    {60, 100000, 1000}})
        EXPECT_EQ(FrameRateCap::Pick(c.display, c.requested), c.cap)
            << c.display << " " << c.requested;
}

TEST(FrameRateCap, TheSettingIsReadFromTheStoredSettingsAndTheCommandLine) {
    TempFolder data;
    World world({.name = "client", .dataFolder = data.path()});
    // Nothing stored reads as 0, which Pick takes as no request.
    EXPECT_EQ(FrameRateCap::Requested(world.settings()), 0);
    world.settings().SetInt(FrameRateCap::kSettingKey, 144);
    EXPECT_EQ(FrameRateCap::Requested(world.settings()), 144);

    const char* argv[] = {"kestrow", "--max-fps", "200", "--bind", "127.0.0.1"};
    LaunchOptions options;
    EXPECT_FALSE(ParseCommandLine(5, const_cast<char**>(argv), options).has_value());
    EXPECT_EQ(options.maxFrameRate, 200);
    EXPECT_EQ(options.bindAddress, "127.0.0.1");
}
