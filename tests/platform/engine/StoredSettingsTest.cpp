/*
 * Checks that stored settings survive a restart, that a damaged file is set aside, and that a
 * value of the wrong type reads as the default; the last test covers the random generator.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/LogCapture.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"

using namespace kestrow;

namespace {

// Returns a path with nothing at it: the folder is removed, not created, so a test that writes a
// file there itself must create it first.
std::filesystem::path FreshFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("kestrow-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

}  // namespace

TEST(StoredSettings, ValuesSurviveARestartOfTheWorld) {
    auto folder = FreshFolder("settings");
    {
        // The inner scope destroys this world before the second one opens the same folder, so the
        // values must come from disk.
        World world({.name = "first", .dataFolder = folder});
        world.settings().SetString("LastServer", "Local");
        world.settings().SetInt("LevelComplete", 3);
    }
    World world({.name = "second", .dataFolder = folder});
    EXPECT_EQ(world.settings().GetString("LastServer"), "Local");
    EXPECT_EQ(world.settings().GetInt("LevelComplete"), 3);
    EXPECT_EQ(world.settings().GetInt("Missing", -1), -1);
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.json.tmp"))
        << "the temporary file is renamed away";
    std::filesystem::remove_all(folder);
}

TEST(StoredSettings, DamagedFileIsMovedAsideNotLost) {
    auto folder = FreshFolder("damaged");
    std::filesystem::create_directories(folder);
    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // settings open it.
    std::ofstream(folder / "settings.json") << "{ not json";
    Logger log("test");
    LogCapture capture(log);
    StoredSettings settings(folder / "settings.json", log);
    EXPECT_FALSE(settings.HasKey("LastServer"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / "settings.json.damaged"));
    settings.SetInt("LevelComplete", 1);
    // A second instance reads the file while the first is still alive, so SetInt must have written
    // the value to disk already.
    EXPECT_EQ(StoredSettings(folder / "settings.json", log).GetInt("LevelComplete"), 1);
    std::filesystem::remove_all(folder);
}

TEST(StoredSettings, WrongTypeReadsAsTheDefault) {
    auto folder = FreshFolder("types");
    Logger log("test");
    StoredSettings settings(folder / "settings.json", log);
    settings.SetString("LevelComplete", "three");
    EXPECT_EQ(settings.GetInt("LevelComplete", 0), 0);
    std::filesystem::remove_all(folder);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(-3, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
        float f = a.Range(1.5f, 2.5f);
        // Each draw moves the sequence on, so the second generator must make the same calls even
        // where its result isn't compared.
        b.Range(1.5f, 2.5f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
        EXPECT_LE(glm::length(a.InsideUnitCircle()), 1.0f + 1e-6f);
        b.InsideUnitCircle();
    }
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its minimum";
}
