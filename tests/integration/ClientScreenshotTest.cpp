// The game as a player starts it: the real executable in a window on a
// private X server, looked at through its own screenshots.
#ifdef KESTROW_HAS_CLIENT

#include <gtest/gtest.h>

#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include "integration/ClientPicture.h"
#include "integration/ClientProcess.h"
#include "platform/render/client/VirtualDisplay.h"

namespace kestrow::testing {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The skin's dark window background and title bar: the login window.
bool Window(glm::ivec3 c) {
    // Nearly opaque, so a bright sky behind lifts it a little.
    bool background = c.r < 48 && c.g < 44 && c.b < 42;
    auto near = [&](int r, int g, int b) {
        return std::abs(c.r - r) < 10 && std::abs(c.g - g) < 10 && std::abs(c.b - b) < 10;
    };
    bool title = near(84, 62, 36) || near(66, 50, 32);  // the skin's, focused or not
    return background || title;
}

struct ClientScreenshots : ::testing::Test {
    static inline std::unique_ptr<VirtualDisplay> display;
    TempFolder folder;

    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>(kWidth, kHeight); }
    static void TearDownTestSuite() { display.reset(); }
    void SetUp() override { ASSERT_TRUE(display->running()) << display->error(); }

    Picture Expect(const ClientRun& run) {
        EXPECT_EQ(run.exitCode, 0) << run.log;
        // Kept beside the render tests' pictures, to look at after a run.
        std::error_code ignored;
        std::filesystem::copy_file(
            run.screenshot,
            std::filesystem::temp_directory_path() /
                ("kestrow-client-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".png"),
            std::filesystem::copy_options::overwrite_existing, ignored);
        Picture picture = Picture::Load(run.screenshot);
        EXPECT_EQ(picture.width, kWidth) << run.log;
        EXPECT_EQ(picture.height, kHeight);
        if (picture.rgb.empty()) return picture;
        EXPECT_GT(picture.Colours(), 20u) << "a blank picture";
        // The sky above the mountains of the horizon.
        EXPECT_GT(picture.Share(0, 0, 1, 0.15f, Sky), 0.3) << "no sky";
        EXPECT_GT(picture.Share(0, 0.6f, 1, 1, Ground), 0.4) << "no ground";
        return picture;
    }
};

TEST_F(ClientScreenshots, AHostThatLogsInAndPicksACharacterStandsInTheWorld) {
    ClientRun run =
        RunClient(folder, {"--host", "--port", std::to_string(FreePort()), "--account", "alice",
                           "--password", "s3cret!", "--character", "Aragorn", "--after", "4"});
    Picture picture = Expect(run);
    EXPECT_TRUE(run.Logged("scripted start: creating Aragorn")) << run.log;
    EXPECT_TRUE(run.Logged("scripted start: in the world as Aragorn")) << run.log;
    EXPECT_FALSE(run.Logged("s3cret!")) << "the password reached the log";
    // No screen is left over the world.
    EXPECT_LT(picture.Share(0.35f, 0.35f, 0.65f, 0.65f, Window), 0.05);
    // The HUD: the health bar at the bottom left, the hotbar row with its
    // selected slot outlined at the bottom centre, the crosshair in the middle.
    EXPECT_GT(picture.Share(0.09f, 0.8f, 0.2f, 0.815f, HealthBar), 0.5) << "no health bar";
    EXPECT_GT(picture.Count(0.25f, 0.88f, 0.75f, 1, SelectionOutline), 20) << "no hotbar";
    EXPECT_GT(picture.Count(0.49f, 0.48f, 0.51f, 0.52f, Crosshair), 8) << "no crosshair";
    // The stored settings name servers, never a password.
    std::ifstream settings(folder.path() / "settings.json");
    std::string stored((std::istreambuf_iterator<char>(settings)), {});
    EXPECT_EQ(stored.find("s3cret!"), std::string::npos);
}

TEST_F(ClientScreenshots, TheInventoryButtonOpensTheInventoryWithTheStartingItems) {
    ClientRun run = RunClient(
        folder, {"--host", "--port", std::to_string(FreePort()), "--account", "bob", "--password",
                 "pw", "--character", "Bilbo", "--press", "inventory", "--after", "4"});
    Picture picture = Expect(run);
    EXPECT_TRUE(run.Logged("scripted start: pressed inventory")) << run.log;
    // The inventory window stands right of the middle, the crafting window at the
    // left below the chat; the middle of the view and the sky above stay clear.
    EXPECT_GT(picture.Share(0.65f, 0.4f, 0.85f, 0.54f, Window), 0.3);
    EXPECT_GT(picture.Share(0.05f, 0.42f, 0.35f, 0.7f, Window), 0.3) << "no crafting window";
    EXPECT_LT(picture.Share(0.42f, 0.35f, 0.58f, 0.65f, Window), 0.05) << "the middle covered";
    EXPECT_LT(picture.Share(0.36f, 0.05f, 0.85f, 0.3f, Window), 0.05) << "nothing else open";
}

TEST_F(ClientScreenshots, AHostWithoutAnAccountWaitsOnTheLoginScreen) {
    ClientRun run =
        RunClient(folder, {"--host", "--port", std::to_string(FreePort()), "--after", "1"});
    Picture picture = Expect(run);
    EXPECT_FALSE(run.Logged("login message was sent")) << run.log;
    // The login window sits in the middle (its fields and buttons have colours
    // of their own), the world around it.
    EXPECT_GT(picture.Share(0.42f, 0.4f, 0.58f, 0.6f, Window), 0.3);
    EXPECT_LT(picture.Share(0.42f, 0.4f, 0.58f, 0.6f, Ground), 0.05);
    EXPECT_GT(picture.Share(0, 0.75f, 0.3f, 1, Ground), 0.5);
}

// A copy of a screenshot beside the render tests' pictures, to look at after a run.
void Keep(const std::filesystem::path& screenshot, const std::string& name) {
    std::error_code ignored;
    std::filesystem::copy_file(
        screenshot, std::filesystem::temp_directory_path() / ("kestrow-client-" + name + ".png"),
        std::filesystem::copy_options::overwrite_existing, ignored);
}

// The shipped wall's wood in the level's light: brown, darker than bright wood.
bool Wood(glm::ivec3 c) {
    return c.r > c.g && c.g > c.b && c.r > 30 && c.r < 170 && c.r - c.b > 15;
}

// The building preview's cyan, half transparent over the sky.
bool PreviewCyan(glm::ivec3 c) {
    return c.g > 110 && c.b > 130 && c.r + 50 < c.g;
}

TEST_F(ClientScreenshots, AWallPlacedAheadIsStillThereAfterTheHostRestarts) {
    const std::string port = std::to_string(FreePort());
    ClientRun built =
        RunClient(folder, {"--host", "--port", port, "--account", "cid", "--password", "pw",
                           "--character", "Cid", "--build", "Wall", "--after", "3"});
    EXPECT_EQ(built.exitCode, 0) << built.log;
    EXPECT_TRUE(built.Logged("scripted build: placed Wall")) << built.log;
    EXPECT_TRUE(built.Logged("saved 1 structure(s)")) << "kept on shutdown\n" << built.log;
    Picture first = Picture::Load(built.screenshot);
    Keep(built.screenshot, "AWallPlacedAheadBeforeTheRestart");  // the next run overwrites it
    ASSERT_FALSE(first.rgb.empty()) << built.log;
    EXPECT_GT(first.Share(0.45f, 0.3f, 0.55f, 0.6f, Wood), 0.8) << "the wall fills the view";
    // The second piece stays selected. The aim straight ahead meets the placed
    // wall, so its preview stands on top of it as a second storey, tinted cyan
    // over the sky: it fits there.
    EXPECT_GT(first.Share(0.41f, 0.02f, 0.5f, 0.15f, PreviewCyan), 0.7) << "no cyan preview";

    ClientRun again = RunClient(folder, {"--host", "--port", port, "--account", "cid", "--password",
                                         "pw", "--character", "Cid", "--after", "3"});
    // The wall, its preview and the chat window cover much of the sky, so the
    // general checks of Expect do not apply.
    EXPECT_EQ(again.exitCode, 0) << again.log;
    Picture second = Picture::Load(again.screenshot);
    Keep(again.screenshot, "AWallStillThereAfterTheRestart");
    EXPECT_FALSE(again.Logged("scripted build")) << "nothing built this time";
    ASSERT_FALSE(second.rgb.empty()) << again.log;
    EXPECT_GT(second.Colours(), 20u) << "a blank picture";
    EXPECT_GT(second.Share(0.45f, 0.3f, 0.55f, 0.6f, Wood), 0.8) << "the wall is still there";
    EXPECT_LT(second.Share(0.45f, 0.3f, 0.55f, 0.6f, Ground), 0.05);
}

}  // namespace
}  // namespace kestrow::testing

#endif  // KESTROW_HAS_CLIENT
