// The furnace and storage panels in the real executable on a private X server: a
// character whose stored place is in front of level 1's furnace or chest, looking down
// at it, sees its panel with what the database kept for it across the restart.
#ifdef KESTROW_HAS_CLIENT

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>
#include <glm/vec3.hpp>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include "integration/ClientProcess.h"
#include "platform/render/client/VirtualDisplay.h"

namespace kestrow::testing {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The share of pixels in a rectangle (fractions of the picture) that pass a test.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    explicit Shot(const std::filesystem::path& file) {
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 3);
        if (data) rgb.assign(data, data + width * height * 3);
        stbi_image_free(data);
    }
    template <class Test>
    double Share(float x0, float y0, float x1, float y1, Test test) const {
        int hits = 0, total = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); y += 2)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); x += 2) {
                const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                ++total;
                hits += test(glm::ivec3{p[0], p[1], p[2]}) ? 1 : 0;
            }
        return total ? static_cast<double>(hits) / total : 0;
    }
};

// The skin's window title bar.
bool TitleBar(glm::ivec3 c) {
    // The skin's warm brown, focused or not.
    auto near = [&](int r, int g, int b) {
        return std::abs(c.r - r) < 10 && std::abs(c.g - g) < 10 && std::abs(c.b - b) < 10;
    };
    return near(84, 62, 36) || near(66, 50, 32);
}
// The progress bar's fill.
bool Progress(glm::ivec3 c) {
    return c.r > 200 && c.g > 150 && c.b < 60;
}
// Light text on a slot: the item's name and count.
bool Text(glm::ivec3 c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}
// The crafting result's "Success!" in its green.
bool Success(glm::ivec3 c) {
    return c.g > 180 && c.r < 80 && c.b < 80;
}

struct PanelScreenshots : ::testing::Test {
    static inline std::unique_ptr<VirtualDisplay> display;
    TempFolder folder;
    int port = FreePort();

    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>(kWidth, kHeight); }
    static void TearDownTestSuite() { display.reset(); }
    void SetUp() override { ASSERT_TRUE(display->running()) << display->error(); }

    std::vector<std::string> Host(std::vector<std::string> more) {
        std::vector<std::string> args = {"--host",    "--port",      std::to_string(port),
                                         "--account", "dana",        "--password",
                                         "pw",        "--character", "Dana"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // A first run creates the character; its place is then moved where the test wants it.
    void CreateAndPlace(float x, float y, float z, float yaw) {
        ClientRun first = RunClient(folder, Host({"--after", "4"}));
        ASSERT_EQ(first.exitCode, 0) << first.log;
        SQLite::Database file(folder.path() / "Database.sqlite", SQLite::OPEN_READWRITE);
        SQLite::Statement place(file,
                                "UPDATE characters SET x = ?, y = ?, z = ?, yrotation = ? "
                                "WHERE name = 'Dana'");
        place.bind(1, x);
        place.bind(2, y);
        place.bind(3, z);
        place.bind(4, yaw);
        ASSERT_EQ(place.exec(), 1);
    }
    void AddToInventory(int slot, const std::string& item, int amount) {
        Stored("character_inventory", "character", "Dana", slot, item, amount);
    }
    // Rows as the last save of a server left them in the table of `kind`; a world
    // object's under the world the first run recorded.
    void Stored(const std::string& table, const std::string& column, const std::string& owner,
                int slot, const std::string& item, int amount) {
        SQLite::Database file(folder.path() / "Database.sqlite", SQLite::OPEN_READWRITE);
        const bool ofWorld = table.rfind("world_", 0) == 0;
        SQLite::Statement row(
            file, "INSERT INTO " + table + " (" + (ofWorld ? "world, " : "") + column +
                      ", slot, name, amount, ammo, durability) " + "VALUES (" +
                      (ofWorld ? "(SELECT name FROM worlds LIMIT 1), " : "") + "?, ?, ?, ?, 0, 0)");
        row.bind(1, owner);
        row.bind(2, slot);
        row.bind(3, item);
        row.bind(4, amount);
        row.exec();
    }
    void Keep(const ClientRun& run) {
        std::error_code ignored;
        std::filesystem::copy_file(
            run.screenshot,
            std::filesystem::temp_directory_path() /
                ("kestrow-client-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".png"),
            std::filesystem::copy_options::overwrite_existing, ignored);
    }
};

TEST_F(PanelScreenshots, AFurnaceWithOreAndWoodBakesInItsPanel) {
    CreateAndPlace(3, 0.001f, -7.4f, 180);  // facing "Level1 Furnace (Camp)" at (3, 0, -9)
    Stored("world_furnaces", "furnace", "Level1 Furnace (Camp)", 0, "Iron Ore", 3);
    Stored("world_furnaces", "furnace", "Level1 Furnace (Camp)", 1, "Wood", 3);
    ClientRun run = RunClient(folder, Host({"--look-down", "30", "--after", "5"}));
    ASSERT_EQ(run.exitCode, 0) << run.log;
    Keep(run);
    EXPECT_TRUE(run.Logged("scripted start: looked down")) << run.log;
    Shot shot(run.screenshot);
    ASSERT_EQ(shot.width, kWidth);
    // The furnace window, top centre: its title bar, the slots' texts and a bar partly full.
    EXPECT_GT(shot.Share(0.42f, 0.045f, 0.58f, 0.065f, TitleBar), 0.5);
    EXPECT_GT(shot.Share(0.42f, 0.11f, 0.58f, 0.2f, Text), 0.01) << "ore and wood shown";
    const double bar = shot.Share(0.42f, 0.205f, 0.58f, 0.23f, Progress);
    EXPECT_GT(bar, 0.03) << "baking";
    EXPECT_LT(bar, 0.9) << "not done yet";
}

TEST_F(PanelScreenshots, AChestKeepsItsItemsAcrossAServerRestart) {
    CreateAndPlace(-22, 0.2f, 6.2f, 0);  // in the cabin, facing "Level1 Chest (Cabin)"
    Stored("world_storages", "storage", "Level1 Chest (Cabin)", 0, "Wood", 7);
    Stored("world_storages", "storage", "Level1 Chest (Cabin)", 5, "Iron Ore", 2);
    ClientRun run = RunClient(folder, Host({"--look-down", "40", "--after", "5"}));
    ASSERT_EQ(run.exitCode, 0) << run.log;
    Keep(run);
    Shot shot(run.screenshot);
    ASSERT_EQ(shot.width, kWidth);
    // The storage window, top centre: its title bar, and the names and counts in the
    // first row, where the two stored stacks are.
    EXPECT_GT(shot.Share(0.36f, 0.045f, 0.64f, 0.065f, TitleBar), 0.5) << "a storage window";
    EXPECT_GT(shot.Share(0.36f, 0.09f, 0.64f, 0.18f, Text), 0.004) << "its items";
    // The save after this run kept the rows.
    SQLite::Database file(folder.path() / "Database.sqlite", SQLite::OPEN_READONLY);
    EXPECT_EQ(file.execAndGet("SELECT SUM(amount) FROM world_storages WHERE storage = "
                              "'Level1 Chest (Cabin)'")
                  .getInt(),
              9);
}

// The crafting window opens with the inventory, at the left of the screen; the scripted start
// chooses the wood, stone and fiber through the drag messages and presses the real button.
TEST_F(PanelScreenshots, AStoneAxeCraftedFromThePanel) {
    CreateAndPlace(4.243f, 0.001f, 4.243f, 225);
    AddToInventory(2, "Stone", 3);
    ClientRun run =
        RunClient(folder, Host({"--press", "inventory", "--craft", "StoneAxe", "--after", "5"}));
    ASSERT_EQ(run.exitCode, 0) << run.log;
    Keep(run);
    EXPECT_TRUE(run.Logged("scripted start: crafting StoneAxe")) << run.log;
    Shot shot(run.screenshot);
    ASSERT_EQ(shot.width, kWidth);
    EXPECT_GT(shot.Share(0.05f, 0.365f, 0.35f, 0.39f, TitleBar), 0.5) << "the crafting window";
    EXPECT_GT(shot.Share(0.06f, 0.6f, 0.13f, 0.65f, Success), 0.01) << "\"Success!\"";
    // The save at the end of the run holds the axe and what is left of the ingredients.
    SQLite::Database file(folder.path() / "Database.sqlite", SQLite::OPEN_READONLY);
    EXPECT_EQ(file.execAndGet("SELECT COUNT(*) FROM character_inventory WHERE character = "
                              "'Dana' AND name = 'StoneAxe'")
                  .getInt(),
              1);
}

}  // namespace
}  // namespace kestrow::testing

#endif
