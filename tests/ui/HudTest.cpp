// The HUD's rules, headless: texts, bar fills, colours, countdowns and the
// vignette, for the local player of a host.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/World.h"
#include "platform/net/NetworkTime.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "platform/ui/UiService.h"
#include "player/FightingSession.h"
#include "player/PlayerReloading.h"
#include "ui/HealthBasedVignette.h"
#include "ui/HudBox.h"
#include "ui/UIEquipment.h"
#include "ui/UIHotbar.h"
#include "ui/UIHud.h"
#include "ui/UILatency.h"
#include "ui/UIMainPanel.h"
#include "ui/UIProgressBar.h"
#include "ui/UIRespawn.h"
#include "vitals/Health.h"

using namespace kestrow;
using namespace kestrow::testing;

// Pins the HUD at two levels. The pure rules are called as static functions with plain numbers and
// need no player. The rest runs on the Hud fixture, which starts a session, takes the server's
// local player and changes its components directly, then either asks a screen class what it would
// show or runs frames through a HeadlessUiDriver. Whole screens come from instantiating
// ClientScreens in a world and are then found by type.
TEST(HudRules, TextsOfTheVitalsTheCountdownsAndTheQuitButton) {
    // Temperatures are in hundredths of a degree and the third argument is the number of decimals.
    EXPECT_EQ(UIHud::TemperatureStatus(3650, 3650, 1, "°C"), "36.5 / 36.5 °C");
    EXPECT_EQ(UIHud::TemperatureStatus(-250, 4000, 0, "°C"), "-2 / 40 °C") << "-2.5 to even";
    EXPECT_EQ(UIHud::TemperatureStatus(3650, 3650, 2, "F"), "36.50 / 36.50 F");
    // The respawn countdown rounds to the nearest second, while the quit button below rounds 6.2
    // up to 7 and drops the number at 0.
    EXPECT_EQ(UIRespawn::TimeText(6.6), "7");
    EXPECT_EQ(UIRespawn::TimeText(0.2), "0");
    EXPECT_EQ(UIMainPanel::QuitText(7), "(7) Quit");
    EXPECT_EQ(UIMainPanel::QuitText(6.2), "(7) Quit") << "rounded up";
    EXPECT_EQ(UIMainPanel::QuitText(0), "Quit");
    EXPECT_EQ(UIHotbar::HotkeyText(KeyCode::Alpha1), "1");
    EXPECT_EQ(UIHotbar::HotkeyText(KeyCode::Alpha0), "0");
}

TEST(HudRules, LatencyIsGreenUpToItsThresholdThenYellowThenRed) {
    UILatency latency;
    struct Case {
        double rtt;
        glm::vec4 color;
        const char* text;
    };
    // Green includes its threshold: 0.3 s is good, 0.31 s is not. The last two cases are exact
    // halves, 187.5 and 62.5 ms, and go to the even neighbour, 188 and 62, so plain rounding up
    // would fail on the second.
    for (Case c : {Case{0.3, latency.goodColor, "300ms"}, Case{0.31, latency.okayColor, "310ms"},
                   Case{2.5, latency.badColor, "2500ms"}, Case{0.1875, latency.goodColor, "188ms"},
                   Case{0.0625, latency.goodColor, "62ms"}}) {
        SCOPED_TRACE(c.rtt);
        EXPECT_EQ(latency.ColorFor(c.rtt), c.color);
        EXPECT_EQ(UILatency::TextFor(c.rtt), c.text);
    }
}

// A box at the screen's edge keeps its distance from it in the skin's pixels, as its
// text grows with a bigger screen: twice the lines, twice the gap.
TEST(HudRules, ABoxKeepsItsDistanceFromTheEdgeAtTheSkinsScale) {
    for (const Vector2 screen : {Vector2(1280, 720), Vector2(2560, 1440)}) {
        SCOPED_TRACE(screen.y);
        World world;
        HeadlessUiDriver ui(world, screen);
        ImVec2 corner{}, below{};
        ui.Frame([&] {
            // The box hangs by its own lower right corner from that of the screen, so this corner
            // is measured. The offsets are given unscaled.
            if (BeginHudBox("##edge", HudPoint(ImVec2(1, 1), ImVec2(-16, -96)), ImVec2(1, 1))) {
                ImGui::TextUnformatted("R - Rotate");
                corner = ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                                ImGui::GetWindowPos().y + ImGui::GetWindowSize().y);
            }
            ImGui::End();
            below = BelowCrosshair(40);
        });
        ui.Frame();
        const float scale = UiService::ScaleFor(screen.y);
        EXPECT_NEAR(screen.x - corner.x, 16 * scale, 0.5f);
        EXPECT_NEAR(screen.y - corner.y, 96 * scale, 0.5f);
        EXPECT_NEAR(below.y - screen.y / 2, 40 * scale, 0.5f);
    }
}

TEST(HudRules, TheVignetteGrowsAndPulsesAsHealthDrops) {
    EXPECT_EQ(HealthBasedVignette::Smoothness(1, 12.3, 1), 0) << "nothing at full health";
    EXPECT_FLOAT_EQ(HealthBasedVignette::Smoothness(0.5f, 0, 1), 0.25f);
    // A sine crests at pi/2 and the rate here is 2, so the crest comes at pi/4, about 0.785 s.
    // There the whole missing health counts, while at time 0 above only half of it does: 0.5
    // missing gives 0.25.
    const double peak = M_PI / 2 / (1 + 1 * 1);  // empty health pulses twice as fast
    EXPECT_FLOAT_EQ(HealthBasedVignette::Smoothness(0, peak, 1), 1);
}

namespace {

// The asserts in SetUp are fatal, so no test body runs without a player.
struct Hud : ::testing::Test {
    FightingSession session{0, true};
    Player* player = nullptr;

    void SetUp() override {
        ASSERT_TRUE(session.Start());
        player = session.server().localPlayer();
        ASSERT_NE(player, nullptr);
    }
    // Puts one piece of the item into a hotbar slot without touching the selection, so it is in
    // the hand just when index is the selected slot. The name has to be in the dictionary, as the
    // result is dereferenced at once.
    void Hold(const std::string& item, int32_t ammo = 0, int32_t index = 0) {
        Item value(*ScriptableItem::dict().FindByName(item));
        value.ammo = ammo;
        player->hotbar->slots.Set(index, ItemSlot{value, 1});
    }
    double now() { return NetworkTime::Now(session.server().world()); }
};

}  // namespace

TEST_F(Hud, TheVitalsReadCurrentOverMax) {
    player->health->SetCurrent(75);
    EXPECT_EQ(UIHud::Status(*player->health), "75 / " + std::to_string(player->health->max()));
}

TEST_F(Hud, AmmunitionIsShownOnlyForAHeldWeaponThatLoadsRounds) {
    Hold("Pistol", 7);
    EXPECT_EQ(UIHud::AmmoText(*player), "7 / 12");
    Hold("StoneAxe");
    EXPECT_EQ(UIHud::AmmoText(*player), "0 / 0");
    player->hotbar->slots.Set(0, ItemSlot{});
    EXPECT_EQ(UIHud::AmmoText(*player), "0 / 0") << "the bare hands";
}

TEST_F(Hud, TheReloadBarShowsTheShareDone) {
    Hold("TestPistol");  // reloads in 2 s
    // Start values that differ from the expected ones, so the checks prove that a false result
    // still resets the percentage and the action.
    float percentage = 1;
    std::string action = "x", progress = "x";
    EXPECT_FALSE(UIProgressBar::ReloadInProgress(*player, percentage, action, progress));
    EXPECT_EQ(percentage, 0);
    EXPECT_EQ(action, "");
    // With 0.5 s left of 2 s the share done is 1 - 0.5 / 2 = 0.75. The end is an absolute time on
    // the network clock, not a duration.
    player->reloading->reloadTimeEnd = now() + 0.5;
    EXPECT_TRUE(UIProgressBar::ReloadInProgress(*player, percentage, action, progress));
    EXPECT_FLOAT_EQ(percentage, 0.75f);
    EXPECT_EQ(action, "Reloading:");
    EXPECT_EQ(progress, "75%");
    player->hotbar->selection = 3;
    EXPECT_FALSE(UIProgressBar::ReloadInProgress(*player, percentage, action, progress))
        << "nothing ranged in the hand";
}

// The 0.1 is the share of durability under which a slot counts as low: 10 of 200 is 0.05, so Low,
// and 100 of 200 is 0.5, so White. Zero lies under it too but has its own tint.
TEST_F(Hud, SlotsAreTintedByWearAndSweptByTheirCooldown) {
    Item axe(*ScriptableItem::dict().FindByName("StoneAxe"));  // 200 durability
    axe.durability = 10;
    EXPECT_EQ(UIHotbar::TintFor(ItemSlot{axe, 1}, 0.1f), SlotTint::Low);
    axe.durability = 0;
    EXPECT_EQ(UIHotbar::TintFor(ItemSlot{axe, 1}, 0.1f), SlotTint::Broken);
    axe.durability = 100;
    EXPECT_EQ(UIHotbar::TintFor(ItemSlot{axe, 1}, 0.1f), SlotTint::White);
    Item round(*ScriptableItem::dict().FindByName("TestRound"));
    EXPECT_EQ(UIHotbar::TintFor(ItemSlot{round, 5}, 0.1f), SlotTint::White);

    Item pistol(*ScriptableItem::dict().FindByName("TestPistol"));  // cooldown 0.5 s
    // The cooldown is set on the player by item name; 0.125 s left of 0.5 s fills a quarter.
    player->SetItemCooldown("TestPistol", 0.125f);
    EXPECT_FLOAT_EQ(UIHotbar::CooldownFill(*player, ItemSlot{pistol, 1}), 0.25f);
}

TEST_F(Hud, HotbarKeysSelectButNotWhileReloading) {
    player->hotbar->PressSlotKey(4);  // an empty slot
    session.Steps(2);
    EXPECT_EQ(player->hotbar->selection.get(), 4);
    // The empty slot 4 stays selected, so the running reload blocks the key even with nothing in
    // the hand.
    Hold("Pistol", 0, 2);
    player->reloading->reloadTimeEnd = now() + 1;
    player->hotbar->PressSlotKey(2);
    session.Steps(2);
    EXPECT_EQ(player->hotbar->selection.get(), 4);
    session.server().world().Advance(1.1);
    player->hotbar->PressSlotKey(2);
    session.Steps(2);
    EXPECT_EQ(player->hotbar->selection.get(), 2);
}

TEST_F(Hud, WithoutALocalPlayerNothingShowsAndWithOneTheScreensDrawIt) {
    World lobby;
    HeadlessUiDriver lobbyUi{lobby};
    ASSERT_NE(lobby.Instantiate("ClientScreens"), nullptr);
    UIHud* emptyHud = lobby.FindObjectOfType<UIHud>();
    ASSERT_NE(emptyHud, nullptr);
    lobbyUi.Frames(2);
    EXPECT_FALSE(emptyHud->visible());
    EXPECT_FALSE(lobby.FindObjectOfType<UIMainPanel>()->shown);

    HeadlessUiDriver ui{session.server().world()};
    ASSERT_NE(session.server().world().Instantiate("ClientScreens"), nullptr);
    player->health->SetCurrent(0);
    ui.Frames(3);  // every element draws without failing, the respawn countdown too
    EXPECT_TRUE(session.server().world().FindObjectOfType<UIHud>()->visible());
}

// The last capitalised word is kept, so ArmorChest gives Chest, and an empty category still shows
// a question mark.
TEST(EquipmentPanel, AnEmptySlotNamesTheLastNounOfItsCategory) {
    EXPECT_EQ(UIEquipment::CategoryText("Head"), "Head");
    EXPECT_EQ(UIEquipment::CategoryText("ArmorChest"), "Chest");
    EXPECT_EQ(UIEquipment::CategoryText(""), "?");
}

TEST_F(Hud, TheEquipmentPanelOpensWithTheInventoryAndShowsTheWornItems) {
    HeadlessUiDriver ui{session.server().world()};
    ASSERT_NE(session.server().world().Instantiate("ClientScreens"), nullptr);
    UIEquipment* panel = session.server().world().FindObjectOfType<UIEquipment>();
    ASSERT_NE(panel, nullptr);
    ui.Frames(2);
    EXPECT_FALSE(panel->panel->activeSelf());
    // Held for one frame and then released, so the panel sees a single press; the frames after it
    // let the slots fill.
    session.server().input().PressKey(KeyCode::Tab);
    ui.Frames(1);
    session.server().input().ReleaseKey(KeyCode::Tab);
    ui.Frames(2);
    ASSERT_TRUE(panel->panel->activeSelf());
    ASSERT_EQ(panel->slots.size(), 4u);
    // Nothing is equipped by this test: the cap is what the player already wears.
    EXPECT_EQ(panel->slots[0].image, "LeatherCap");
    EXPECT_TRUE(panel->slots[0].dragAndDropable.dragable);
    EXPECT_EQ(panel->slots[2].image, "Legs") << "nothing worn: what it takes";
    EXPECT_FALSE(panel->slots[2].dragAndDropable.dragable);
    EXPECT_EQ(panel->slots[3].dragAndDropable.tag, "EquipmentSlot");
}
