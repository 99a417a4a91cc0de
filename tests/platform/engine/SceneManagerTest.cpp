/*
 * Checks loading scenes by name and by build index. The fixture writes scene and template files
 * into a temporary folder, and each test opens its own world on that folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"

using namespace kestrow;

namespace {

struct Scenes : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("kestrow-scenes-" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::remove_all(content);
        // An ofstream doesn't create missing folders, so both must exist before the first Write.
        std::filesystem::create_directories(content / "scenes");
        std::filesystem::create_directories(content / "templates");
        Write("scenes/menu.json",
              R"({"name": "Menu", "buildIndex": 0, "objects": [{"name": "Title"}]})");
        Write("scenes/level1.json", R"({"name": "Level1", "buildIndex": 1,
            "objects": [{"template": "Rock", "name": "Rock A", "position": [1, 0, 0]}, {"name": "Sun"}]})");
        Write("scenes/broken.json", R"({"name": "Broken"})");
        Write("templates/Rock.json", R"({"name": "Rock", "tag": "Rock"})");
    }
    void TearDown() override { std::filesystem::remove_all(content); }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(content / file) << text;
    }
};

}  // namespace

TEST_F(Scenes, LoadingASceneReplacesTheObjectsOfTheLastOne) {
    World world({.name = "w", .contentFolder = content});
    LogCapture capture(world.log());
    // Three scene files give two scenes: the one without a build index is reported and left out,
    // and the others stay usable.
    EXPECT_EQ(world.scenes().sceneCount(), 2);
    EXPECT_TRUE(capture.ContainsFragment(LogLevel::Error, "broken.json has no \"buildIndex\""));

    ASSERT_TRUE(world.scenes().Load("Menu"));
    GameObject* keeper = world.CreateObject("NetworkManager");
    // Marked before the second load, this object survives it, while Title from the first scene is
    // gone.
    world.scenes().KeepAcrossLoads(*keeper);
    world.Step(0.02f);
    ASSERT_TRUE(world.scenes().Load(1));
    world.Step(0.02f);
    EXPECT_EQ(world.Find("Title"), nullptr);
    EXPECT_NE(world.Find("NetworkManager"), nullptr);
    GameObject* rock = world.Find("Rock A");
    ASSERT_NE(rock, nullptr);
    // The tag comes from the Rock template; the name and position come from the scene's own entry.
    EXPECT_EQ(rock->tag(), "Rock");
    EXPECT_EQ(rock->transform().position().x, 1);
    EXPECT_EQ(world.scenes().active()->name, "Level1");
}

TEST_F(Scenes, UnknownSceneIsRefused) {
    World world({.name = "w", .contentFolder = content});
    LogCapture capture(world.log());
    EXPECT_FALSE(world.scenes().Load(7));
    EXPECT_FALSE(world.scenes().Load("Nowhere"));
    // A refused load sets no active scene.
    EXPECT_EQ(world.scenes().active(), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no scene with build index 7"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no scene named Nowhere"));
}
