// A host's player put in front of the level's things - a pick-up, the cabin's
// door, a tree - by the scripted start, doing what a player does there with
// the keys and the mouse, looked at through the real client's screenshot.
#ifdef KESTROW_HAS_CLIENT

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include "integration/ClientPicture.h"
#include "integration/ClientProcess.h"
#include "platform/render/client/VirtualDisplay.h"

namespace kestrow::testing {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Level 1: the flint spot north-east of the camp, the cabin's door, a tree
// west of the cabin; each seen from a step away.
const std::vector<std::string> kAtTheFlint = {"--spawn-at", "4.508,0.1,5.2", "--look-at",
                                              "4.508,0.1,6.862"};
const std::vector<std::string> kInsideTheCabin = {"--spawn-at", "-20,0.4,5.3", "--look-at",
                                                  "-20,1.3,3.6"};
// Looking down past the trunk at the ground behind it, where the wood falls.
const std::vector<std::string> kAtTheTree = {"--spawn-at", "-18.988,0.1,-5.4", "--look-at",
                                             "-18.988,-0.3,-7.6"};

// The flint pick-up's grey stone.
bool Stone(glm::ivec3 c) {
    return std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 16 && c.r > 120;
}
// The tree's trunk and the wood's log, both bark brown, in the sun or the shade.
bool Bark(glm::ivec3 c) {
    return c.r > 30 && c.r > c.g + 6 && c.g > c.b && c.r - c.b > 12 && c.r < 200;
}

struct InWorldScreenshots : ::testing::Test {
    static inline std::unique_ptr<VirtualDisplay> display;

    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>(kWidth, kHeight); }
    static void TearDownTestSuite() { display.reset(); }
    void SetUp() override { ASSERT_TRUE(display->running()) << display->error(); }

    // A host logged in as a new character of a fresh database, with `extra`
    // options on top, pictured `after` seconds: enough for the login and the
    // action on a loaded machine, where logging in alone can take three.
    static ClientRun Play(const TempFolder& folder, std::vector<std::string> extra,
                          const std::string& after) {
        std::vector<std::string> arguments = {
            "--host",    "--port",      std::to_string(FreePort()),
            "--account", "tess",        "--password",
            "pw",        "--character", "Tess",
            "--after",   after};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunClient(folder, arguments);
    }

    // The picture of a run that went into the world, with the HUD on it.
    // A panel open (the inventory) has the cursor, and the crosshair hides.
    Picture Expect(const ClientRun& run, const std::string& name, bool panelOpen = false) {
        EXPECT_EQ(run.exitCode, 0) << run.log;
        EXPECT_TRUE(run.Logged("scripted start: in the world as Tess")) << run.log;
        EXPECT_TRUE(run.Logged("scripted start: placed at")) << run.log;
        // Kept beside the other client pictures, to look at after a run.
        std::error_code ignored;
        std::filesystem::copy_file(
            run.screenshot,
            std::filesystem::temp_directory_path() / ("kestrow-client-" + name + ".png"),
            std::filesystem::copy_options::overwrite_existing, ignored);
        Picture picture = Picture::Load(run.screenshot);
        EXPECT_EQ(picture.width, kWidth) << run.log;
        EXPECT_EQ(picture.height, kHeight);
        if (picture.rgb.empty()) return picture;
        EXPECT_GT(picture.Colours(), 20u) << "a blank picture";
        EXPECT_GT(picture.Share(0.09f, 0.8f, 0.2f, 0.815f, HealthBar), 0.5) << "no health bar";
        EXPECT_GT(picture.Count(0.25f, 0.88f, 0.75f, 1, SelectionOutline), 20) << "no hotbar";
        const int crosshair = picture.Count(0.49f, 0.48f, 0.51f, 0.52f, Crosshair);
        if (panelOpen)
            EXPECT_LT(crosshair, 4) << "a crosshair under the free cursor";
        else
            EXPECT_GT(crosshair, 8) << "no crosshair";
        return picture;
    }
};

TEST_F(InWorldScreenshots, TheUseKeyTakesAPickUpIntoTheInventory) {
    struct Case {
        const char* name;
        std::vector<std::string> presses;
        bool taken;
    };
    for (const Case& c : std::vector<Case>{
             {"PickUpTaken", {"--press", "Use", "--press", "inventory"}, true},
             {"PickUpLeft", {"--press", "inventory"}, false},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> extra = kAtTheFlint;
        extra.insert(extra.end(), c.presses.begin(), c.presses.end());
        TempFolder folder;
        ClientRun run = Play(folder, extra, "7");
        Picture picture = Expect(run, c.name, true);
        if (picture.rgb.empty()) continue;
        // The stone in the middle of the view, or the grass where it lay.
        const double stone = picture.Share(0.45f, 0.43f, 0.55f, 0.55f, Stone);
        // The inventory's third slot (after the starting wood and fibre) shows
        // the flint's grey stone icon, or is empty.
        const int flint = picture.Count(0.732f, 0.43f, 0.768f, 0.49f, Stone);
        if (c.taken) {
            EXPECT_LT(stone, 0.05) << "the pick-up is still there";
            EXPECT_GT(flint, 30) << "no flint in the inventory";
        } else {
            EXPECT_GT(stone, 0.5) << "no pick-up in front of the player";
            EXPECT_LT(flint, 5);
        }
    }
}

TEST_F(InWorldScreenshots, TheUseKeyOpensTheCabinDoor) {
    struct Case {
        const char* name;
        const char* press;
        bool open;
    };
    for (const Case& c : std::vector<Case>{
             {"DoorOpened", "Use", true},
             {"DoorClosed", "Jump", false},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> extra = kInsideTheCabin;
        extra.insert(extra.end(), {"--press", c.press});
        TempFolder folder;
        ClientRun run = Play(folder, extra, "7");
        Picture picture = Expect(run, c.name);
        if (picture.rgb.empty()) continue;
        // From inside the cabin: the grass outside through the doorway, or the door's planks.
        const double outside = picture.Share(0.4f, 0.35f, 0.6f, 0.75f, Ground);
        if (c.open)
            EXPECT_GT(outside, 0.6) << "the door is still shut";
        else
            EXPECT_LT(outside, 0.05) << "the door opened by itself";
    }
}

TEST_F(InWorldScreenshots, AStoneAxeSwungAtATreeFellsItAndTheWoodLiesOnTheGround) {
    struct Case {
        const char* name;
        std::vector<std::string> swings;
        const char* after;
        bool felled;
    };
    // A swing takes a press of the mouse's button each, one a second to stay
    // clear of the axe's cooldown; six hits fell a tree, eight are pressed.
    for (const Case& c : std::vector<Case>{
             {"TreeFelled", {"--hold", "MouseLeft:8:1"}, "14", true},
             {"TreeStanding", {}, "7", false},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> extra = kAtTheTree;
        extra.insert(extra.end(), {"--give", "StoneAxe"});
        extra.insert(extra.end(), c.swings.begin(), c.swings.end());
        TempFolder folder;
        ClientRun run = Play(folder, extra, c.after);
        Picture picture = Expect(run, c.name);
        EXPECT_TRUE(run.Logged("scripted start: gave StoneAxe into hotbar slot 0")) << run.log;
        if (picture.rgb.empty()) continue;
        // The trunk fills the middle above the crosshair while the tree stands.
        const double trunk = picture.Share(0.45f, 0.1f, 0.55f, 0.45f, Bark);
        // The wood lies across the middle below it once the tree is down; the
        // hint naming it ("F  Wood x 6") sits over the very middle, so the log
        // is looked for on either side of the hint.
        const double wood = (picture.Share(0.42f, 0.56f, 0.455f, 0.6f, Bark) +
                             picture.Share(0.545f, 0.56f, 0.58f, 0.6f, Bark)) /
                            2;
        if (c.felled) {
            EXPECT_LT(trunk, 0.05) << "the tree still stands";
            EXPECT_GT(wood, 0.5) << "no wood on the ground";
        } else {
            EXPECT_GT(trunk, 0.8) << "no tree in front of the player";
        }
    }
}

}  // namespace
}  // namespace kestrow::testing

#endif  // KESTROW_HAS_CLIENT
