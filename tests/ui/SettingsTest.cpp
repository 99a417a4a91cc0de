// The player's settings on this machine: key bindings that move an action,
// conflicts between them, the quality chosen on a first start and applied at
// every start, and the other settings applied at once. Real stored-settings
// files in a temporary folder; a restart is a new world on the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/AudioListener.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/render/DisplaySettings.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerMovement.h"
#include "player/Zoom.h"
#include "support/KestrowSession.h"
#include "ui/GameSettings.h"
#include "ui/KeyBindings.h"
#include "ui/SettingsApplier.h"
#include "ui/UILogConsole.h"
#include "ui/UISettingsEditor.h"

namespace kestrow::testing {
namespace {

// One machine: its data folder outlives the worlds started on it.
struct Machine : ::testing::Test {
    // Handed to the worlds as their data folder, so what one world stores is what the next one
    // finds.
    std::filesystem::path folder;
    std::unique_ptr<World> world;
    InputService* input = nullptr;

    Machine() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test programs running side by side out of each
        // other's folders. The removal below clears what an earlier process with the same id may
        // have left.
        folder = std::filesystem::temp_directory_path() /
                 ("kestrow-settings-" + std::to_string(getpid()) + "-" + test->name());
        std::filesystem::remove_all(folder);
    }
    ~Machine() override {
        // The world goes before its folder, so nothing in it can still read or write settings
        // there during the removal.
        world.reset();
        std::filesystem::remove_all(folder);
    }
    // Starts the game's screens on this machine, with that renderer.
    void Start(const std::string& renderer = "") {
        // Ends the old world first. The assignment below alone would construct the new world while
        // the old one was still using the same folder, which is not what a restart does.
        world.reset();
        world = std::make_unique<World>(WorldOptions{.name = "client", .dataFolder = folder});
        input = &world->AddService<InputService>(*world);
        // Set before the SettingsApplier is added, because the first choice of quality is judged
        // by this name. The frame at the end lets the settings take effect before a test looks at
        // them.
        DisplaySettings::Of(*world).rendererName = renderer;
        world->CreateObject("Screens")->AddComponent<SettingsApplier>();
        Frame();
    }
    void Frame() { world->Step(0.02f); }
    StoredSettings& stored() { return world->settings(); }
    // Tells whether pressing the key arrives as that button. The button is read after one frame
    // with the key held, then the key is released and a second frame runs, so the next Tap starts
    // from a key that is up and counts as a new press.
    bool Tap(KeyCode key, const char* button) {
        input->PressKey(key);
        Frame();
        const bool down = input->GetButtonDown(button);
        input->ReleaseKey(key);
        Frame();
        return down;
    }
};

TEST_F(Machine, AReboundKeyMovesTheActionAndSurvivesARestart) {
    Start();
    EXPECT_TRUE(Tap(KeyCode::Space, "Jump"));
    ASSERT_TRUE(KeyBindings::Rebind(stored(), "Jump", KeyCode::G));
    // Rebinding changes the stored settings; a step of the world carries the change to the input,
    // so a frame comes before the key is tried.
    Frame();
    EXPECT_TRUE(Tap(KeyCode::G, "Jump")) << "applied at once";
    EXPECT_FALSE(Tap(KeyCode::Space, "Jump"));

    // The old world and its input are gone here, so the G found below can only come from the files
    // in the folder.
    Start();  // the next run on this machine
    EXPECT_EQ(KeyBindings::KeyOf(stored(), "Jump"), KeyCode::G);
    EXPECT_TRUE(Tap(KeyCode::G, "Jump"));
    EXPECT_FALSE(Tap(KeyCode::Space, "Jump"));
    KeyBindings::ResetAll(stored());
    Frame();
    EXPECT_TRUE(Tap(KeyCode::Space, "Jump")) << "back to the defaults";
}

TEST_F(Machine, TheSettingsScreenTakesTheNextKeyAndEscapeCancels) {
    Start();
    GameObject* page = world->CreateObject("Settings");
    auto* editor = page->AddComponent<UISettingsEditor>();
    struct Case {
        const char* action;
        KeyCode pressed;
        KeyCode bound;  // afterwards
    };
    // The cases share one world without a reset between them, so each uses an action and a key of
    // its own. Crouch and Hotbar10 take the pressed key, while Escape ends the wait and leaves Use
    // on F.
    for (const Case& c : std::vector<Case>{{"Crouch", KeyCode::LeftControl, KeyCode::LeftControl},
                                           {"Use", KeyCode::Escape, KeyCode::F},
                                           {"Hotbar10", KeyCode::Minus, KeyCode::Minus}}) {
        editor->BeginRebind(c.action);
        EXPECT_TRUE(UISettingsEditor::TakesKeys(*world));
        input->PressKey(c.pressed);
        Frame();
        input->ReleaseKey(c.pressed);
        EXPECT_TRUE(editor->rebinding().empty()) << c.action;
        // The rebind has ended, yet the keys count as taken until the next frame. Without that
        // extra frame the Escape that cancels a rebind would also reach the pause panel, which
        // looks at the same key press.
        EXPECT_TRUE(UISettingsEditor::TakesKeys(*world)) << "the pause panel leaves that key alone";
        EXPECT_EQ(KeyBindings::KeyOf(stored(), c.action), c.bound) << c.action;
        Frame();
        EXPECT_FALSE(UISettingsEditor::TakesKeys(*world));
    }
    // Pause is a fixed action, so the editor does not even begin to wait for a key.
    editor->BeginRebind("Pause");
    EXPECT_TRUE(editor->rebinding().empty()) << "Escape stays the way out";
}

TEST_F(Machine, ConflictsAreReportedWithinOnePlaceOnly) {
    Start();
    EXPECT_TRUE(KeyBindings::Conflicts(stored()).empty())
        << "the default keys clash nowhere (run and splitting a stack share Shift apart)";
    struct Case {
        const char* action;
        KeyCode key;
        const char* other;  // the action it now clashes with, or null
    };
    // Two actions clash only if they listen in the same place. Jump on C meets Crouch, whose
    // default is C, but SplitStack on LeftControl meets nothing, as it belongs to a panel.
    const std::vector<Case> cases = {
        {"Jump", KeyCode::C, "Crouch"},
        {"MoveBack", KeyCode::UpArrow, "MoveForward"},  // the arrows stay on the move axes
        {"Hotbar1", KeyCode::Escape, "Pause"},
        {"SplitStack", KeyCode::LeftControl, nullptr},  // a panel's key beside the world's
        {"Run", KeyCode::RightShift, nullptr},
    };
    for (const Case& c : cases) {
        // Back to the defaults, which have no conflicts, so a conflict found below comes from this
        // one rebinding and the expected count stays at one.
        KeyBindings::ResetAll(stored());
        ASSERT_TRUE(KeyBindings::Rebind(stored(), c.action, c.key)) << c.action;
        const std::vector<KeyConflict> found = KeyBindings::Conflicts(stored());
        if (!c.other) {
            EXPECT_TRUE(found.empty()) << c.action;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.action;
        EXPECT_EQ(found[0].key, c.key);
        // The order of the two actions within a conflict is left open, so both ways round are
        // accepted.
        EXPECT_TRUE((found[0].first == c.action && found[0].second == c.other) ||
                    (found[0].first == c.other && found[0].second == c.action))
            << c.action;
        // This call gives the labels of the other actions, not their names, hence the lookup
        // through Find below.
        const std::vector<std::string> labels = KeyBindings::ConflictsOf(stored(), c.action);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0], KeyBindings::Find(c.other)->label);
    }
}

TEST_F(Machine, RebindingRefusesWhatCannotBeBoundAndADamagedKeyNameFallsBack) {
    Start();
    EXPECT_FALSE(KeyBindings::Rebind(stored(), "Pause", KeyCode::P)) << "fixed";
    EXPECT_FALSE(KeyBindings::Rebind(stored(), "Teleport", KeyCode::P)) << "no such action";
    EXPECT_FALSE(KeyBindings::Rebind(stored(), "Jump", KeyCode::None));
    // A refused rebinding must also leave the store untouched, not just return false.
    EXPECT_FALSE(stored().HasKey("Key.Pause"));
    // Written past Rebind, as a damaged file would have it. The name matches no key, so Jump is
    // read as its default, Space.
    stored().SetString("Key.Jump", "NoSuchKey");
    Frame();
    EXPECT_EQ(KeyBindings::KeyOf(stored(), "Jump"), KeyCode::Space);
    EXPECT_TRUE(Tap(KeyCode::Space, "Jump"));
}

TEST_F(Machine, TheFirstStartChoosesTheQualityByTheRendererAndEveryStartAppliesIt) {
    struct Case {
        const char* renderer;
        // No value stands for a first start; a text is what an earlier run left behind, readable
        // or not.
        std::optional<const char*> stored;  // before the start
        QualityLevel applied;
        const char* storedAfter;  // null: nothing stored
    };
    const std::vector<Case> cases = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", std::nullopt, QualityLevel::Low, "Low"},
        {"softpipe", std::nullopt, QualityLevel::Low, "Low"},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", std::nullopt, QualityLevel::High, "High"},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "High", QualityLevel::High, "High"},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", "Low", QualityLevel::Low, "Low"},
        {"llvmpipe", "Ultra", QualityLevel::Low, "Low"},  // unreadable: chosen again
        {"", std::nullopt, QualityLevel::High, nullptr},  // no window: nothing to judge by
    };
    for (const Case& c : cases) {
        // Settings left over from the case before would turn a first start into a later one.
        std::filesystem::remove_all(folder);
        // This short-lived world ends with the block, before Start opens the folder, so its value
        // is read back the way an earlier run's would be.
        if (c.stored) {
            World before(WorldOptions{.name = "before", .dataFolder = folder});
            before.settings().SetString(GameSettings::kQualityKey, *c.stored);
        }
        Start(c.renderer);
        const QualityPreset& preset = QualityPreset::Of(c.applied);
        const DisplaySettings& display = DisplaySettings::Of(*world);
        EXPECT_EQ(display.quality, preset.render) << c.renderer;
        EXPECT_EQ(display.frameCap, preset.frameCap) << c.renderer;
        // A level chosen by the renderer is stored, and a readable stored level wins over the
        // renderer. With "llvmpipe" and a stored "Ultra" the text names no level, so Low is chosen
        // and replaces it. With no renderer name High is applied but not stored, which leaves the
        // choice open for a start that has one.
        if (c.storedAfter)
            EXPECT_EQ(stored().GetString(GameSettings::kQualityKey), c.storedAfter) << c.renderer;
        else
            EXPECT_FALSE(stored().HasKey(GameSettings::kQualityKey));
    }
    // The loop compares the display with the presets themselves, so it would pass whatever they
    // held. These lines pin down what Low means.
    const RenderQuality low = QualityPreset::Of(QualityLevel::Low).render;
    EXPECT_FALSE(low.detailed);
    EXPECT_FALSE(low.shadows);
    EXPECT_EQ(QualityPreset::Of(QualityLevel::Low).frameCap, 60);
}

TEST_F(Machine, VolumesWindowAndMouseSettingsApplyAtOnce) {
    Start();
    GameSettings settings(stored());
    settings.SetVolume(GameSettings::kMasterVolumeKey, 0.8f);
    settings.SetVolume(GameSettings::kEffectsVolumeKey, 0.5f);
    settings.SetVolume(GameSettings::kAmbienceVolumeKey, 7);  // clamped
    settings.SetWindowMode(WindowMode::Borderless);
    settings.SetResolution({1920, 1080});
    settings.SetInvertY(true);
    settings.SetQuality(QualityLevel::Medium);
    // One frame is enough for all the changes above.
    Frame();
    EXPECT_FLOAT_EQ(AudioListener::Volume(*world), 0.8f);
    EXPECT_FLOAT_EQ(AudioListener::GroupVolume(*world, AudioGroup::Effects), 0.5f);
    // The 7 asked for arrives as 1, the top of the range.
    EXPECT_FLOAT_EQ(AudioListener::GroupVolume(*world, AudioGroup::Ambience), 1);
    const DisplaySettings& display = DisplaySettings::Of(*world);
    EXPECT_EQ(display.windowMode, WindowMode::Borderless);
    EXPECT_EQ(display.resolution, glm::ivec2(1920, 1080));
    EXPECT_EQ(display.quality, QualityPreset::Of(QualityLevel::Medium).render);
    // The -10 is a movement up the screen, as when the mouse is pushed away. With the Y axis
    // inverted it has to come out negative.
    input->MoveMouse({0, 0}, {0, -10});
    Frame();
    EXPECT_LT(input->GetAxisRaw("Mouse Y"), 0) << "pushed away looks down";

    // In turn: no numbers, a missing height, too small, too large, and a part too many. The
    // display still holds 1920 by 1080 before the first of them, so the zeros show that a damaged
    // text drops the earlier resolution and does not keep it.
    for (const char* damaged : {"huge", "1920x", "10x10", "99999x99999", "1280x720x3"}) {
        stored().SetString(GameSettings::kResolutionKey, damaged);
        Frame();
        EXPECT_EQ(display.resolution, glm::ivec2(0, 0)) << damaged << ": the window stays as it is";
    }
}

// The keys that are fields of the player's own components, and the field of
// view, follow the settings on a client in the world of a real server.
TEST(SettingsInTheWorld, ReboundKeysAndTheFieldOfViewReachTheLocalPlayer) {
    KestrowSession session{1};
    KestrowPeer& user = session.client(0);
    // The applier comes with the ClientScreens template here and is not added by hand as in
    // Machine::Start.
    GameObject* screens = user.world->Instantiate("ClientScreens");
    ASSERT_TRUE(screens && screens->GetComponent<SettingsApplier>());
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.Play(0, "alice", "Aragorn"));
    // The player's object reaches the client some steps after joining. The keys are changed only
    // then, so the test covers components that already exist and have to follow a later change.
    ASSERT_TRUE(session.StepUntil([&] { return Player::localPlayer(*user.world) != nullptr; }));
    StoredSettings& stored = user.world->settings();
    KeyBindings::Rebind(stored, "Run", KeyCode::LeftControl);
    KeyBindings::Rebind(stored, "Crawl", KeyCode::X);
    KeyBindings::Rebind(stored, "Hotbar3", KeyCode::Z);
    KeyBindings::Rebind(stored, "Use", KeyCode::G);
    KeyBindings::Rebind(stored, "LogConsole", KeyCode::F4);
    GameSettings(stored).SetFieldOfView(90);
    session.Step();
    Player* player = Player::localPlayer(*user.world);
    EXPECT_EQ(player->GetComponent<PlayerMovement>()->runKey, KeyCode::LeftControl);
    EXPECT_EQ(player->GetComponent<PlayerMovement>()->crawlKey, KeyCode::X);
    // The list counts from 0, so Hotbar3 is index 2. Index 0 still holds its default, which shows
    // that rebinding one box leaves its neighbour alone.
    EXPECT_EQ(player->GetComponent<PlayerHotbar>()->keys.at(2), KeyCode::Z);
    EXPECT_EQ(player->GetComponent<PlayerHotbar>()->keys.at(0), KeyCode::Alpha1);
    EXPECT_EQ(player->GetComponent<PlayerInteraction>()->key, KeyCode::G) << "the hint names it";
    EXPECT_FLOAT_EQ(player->GetComponent<Zoom>()->defaultFieldOfView, 90);
    EXPECT_EQ(screens->GetComponent<UILogConsole>()->key, KeyCode::F4)
        << "the screens' own keys too";
    // Out of range on purpose: 90 went through unchanged above, while 500 ends at the upper limit.
    GameSettings(stored).SetFieldOfView(500);
    session.Step();
    EXPECT_FLOAT_EQ(player->GetComponent<Zoom>()->defaultFieldOfView,
                    GameSettings::kMaxFieldOfView);
}

}  // namespace
}  // namespace kestrow::testing
