// Hotbar use between worlds over loopback: the pressing pure client shows its
// shot and cooldown at once, the server decides, every other observer sees it.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "FightingSession.h"
#include "platform/audio/AudioSource.h"
#include "platform/net/NetworkTime.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/PlayerReloading.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Counts the one-shots of a clip that are pending on all audio sources of the player and its
// children. The tests rely on the count running on: a second click gives 2, and a sound replayed
// by mistake would raise the number.
int Played(Player& player, const std::string& clip) {
    int count = 0;
    for (AudioSource* source : player.gameObject().GetComponentsInChildren<AudioSource>())
        for (const AudioSource::OneShot& shot : source->pendingOneShots())
            count += shot.clip == clip ? 1 : 0;
    return count;
}

// Two clients are joined to one server, and the first client's player is held twice: as that
// client sees it and as the server has it. Tests write state on the server copy and wait for it to
// reach the client, while presses and commands start on the client copy and are judged by what the
// server copy shows afterwards. The pointers can be used only once the session has started.
struct PureClients : ::testing::Test {
    FightingSession session{2};
    Player* shooter = nullptr;   // client 1's own
    Player* onServer = nullptr;  // its server copy

    void SetUp() override {
        ASSERT_TRUE(session.Start());
        shooter = session.own(0);
        onServer = session.onServer(0);
        // Comes last because it writes through onServer and waits on shooter. A fatal failure
        // above leaves SetUp before this line, and the test body is then not run.
        GivePistol(5);
    }
    void GivePistol(int32_t ammo) {
        Item pistol(*ScriptableItem::dict().FindByName("TestPistol"));
        pistol.ammo = ammo;
        onServer->hotbar->slots.Set(0, ItemSlot{pistol, 1});
        // The client decides from its own copy of the slots, so it must have the pistol before a
        // test presses anything. The wait looks at the ammo alone, so a count equal to the present
        // one would end it at once.
        session.StepUntil([&] { return shooter->hotbar->slots[0].item.ammo == ammo; });
    }
    int32_t serverAmmo() { return onServer->hotbar->slots[0].item.ammo; }
    // A press of the primary button on client 1 for one of its frames.
    void PressOnce() {
        InputService& in = session.client(0).input();
        in.PressMouseButton(MouseButton::Left);
        // Only the client's world is stepped, so the server has not run when this returns and
        // predicted effects can be checked alone. The release comes after the step, so the client
        // notices it in its next frame.
        session.client(0).world().Step(kStep);
        in.ReleaseMouseButton(MouseButton::Left);
    }
    // The count runs through the whole test and is not reset, so later checks expect the sum: one
    // refusal and then two more make 3.
    int Rejections() { return session.UseRejections(); }
};

}  // namespace

TEST_F(PureClients, APressShowsTheShotAndItsCooldownBeforeTheServerAnswers) {
    PressOnce();
    EXPECT_GT(shooter->GetItemCooldown("TestPistol"), 0.4f) << "predicted in the same frame";
    EXPECT_EQ(shooter->itemCooldownsPrediction.size(), 1u);
    EXPECT_EQ(Played(*shooter, "shot"), 1);
    // The client has already shown its shot, but the server world has not been stepped since the
    // press, so its magazine still holds all 5.
    EXPECT_EQ(serverAmmo(), 5) << "the server has not heard of it yet";
    session.StepUntil([&] { return serverAmmo() == 4; });
    EXPECT_EQ(serverAmmo(), 4);
    // The extra steps give the server's news of the shot time to come back. If the owner played it
    // as well, the count would be 2.
    session.Steps(10);
    EXPECT_EQ(Played(*shooter, "shot"), 1) << "the owner ignores the server's replay";
    EXPECT_EQ(Rejections(), 0);
}

TEST_F(PureClients, ObserversSeeTheShot) {
    // This is the second client's copy of the first client's player, so the sound can reach it
    // only by way of the server.
    Player* watched = session.seenBy(1, 0);
    ASSERT_NE(watched, nullptr);
    PressOnce();
    EXPECT_TRUE(session.StepUntil([&] { return Played(*watched, "shot") == 1; }, 100));
    // The missing model costs the observer the muzzle flash and brings a warning, but the sound
    // must still be played.
    EXPECT_TRUE(session.client(1).log().ContainsFragment(LogLevel::Warning,
                                                         "weapon details not found for player: "))
        << "this pistol has no model, so no muzzle flash";
}

TEST_F(PureClients, ASecondPressDuringTheCooldownSendsNothing) {
    PressOnce();
    // These steps let the client notice the release, so the next PressOnce is a new press, yet
    // they are few enough for the cooldown to be still running.
    session.Steps(3);
    PressOnce();
    session.StepUntil([&] { return serverAmmo() == 4; });
    session.Steps(20);
    EXPECT_EQ(serverAmmo(), 4);
    // An ammo of 4 alone could also mean that the server turned the second shot down. A count of 0
    // refusals shows that it was never sent.
    EXPECT_EQ(Rejections(), 0) << "refused on the client, so the server never heard";
    EXPECT_EQ(Played(*shooter, "shot"), 1);
}

TEST_F(PureClients, TheServerRefusesUsesThatItsOwnStateForbidsAndLosesNothing) {
    const Vector3 ahead = onServer->transform().position() + Vector3(0, 1.5f, 10);
    // Calling the command directly skips the client's own checks, so the server alone has to
    // decide. The first use takes a round, 5 to 4, and the second comes too early and is refused
    // without taking one.
    shooter->hotbar->CmdUseItem(0, ahead);
    shooter->hotbar->CmdUseItem(0, ahead);  // inside the server's cooldown
    session.Steps(10);
    EXPECT_EQ(serverAmmo(), 4);
    EXPECT_EQ(Rejections(), 1);
    const std::string line =
        "CmdUseItem rejected for: " + onServer->gameObject().name() + " item=TestPistol@";
    EXPECT_TRUE(session.server().log().ContainsFragment(LogLevel::Info, line));

    // The server's clock is moved past the cooldown, so the next two refusals can come only from
    // the aim.
    session.server().world().Advance(1);
    session.Steps(2);  // past the cooldown
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ordered comparisons with NaN are false, so a plain test for too great a distance would not
    // catch it. The second aim is finite but absurdly far away. Both are counted, which takes the
    // refusals from 1 to 3.
    shooter->hotbar->CmdUseItem(0, Vector3(nan, 0, 0));
    shooter->hotbar->CmdUseItem(0, Vector3(0, 0, 1e9f));
    session.Steps(10);
    EXPECT_EQ(Rejections(), 3) << "no aim a client can produce";
    EXPECT_EQ(serverAmmo(), 4);

    shooter->hotbar->CmdUseItem(42, ahead);
    shooter->hotbar->CmdUseItem(-1, ahead);
    session.Steps(10);
    EXPECT_EQ(Rejections(), 3) << "a slot that does not exist is ignored silently";
    // The size is checked as well, since an index outside the range must not make the list grow.
    EXPECT_EQ(onServer->hotbar->slots.size(), 10);
}

TEST_F(PureClients, AnEmptyMagazineClicksOncePerPressAndSendsNothing) {
    GivePistol(0);
    InputService& in = session.client(0).input();
    in.PressMouseButton(MouseButton::Left);
    // The button stays down for ten steps. The click belongs to the moment of the press, so the
    // count must be 1 afterwards and not 10.
    for (int i = 0; i < 10; ++i)
        session.Step();
    in.ReleaseMouseButton(MouseButton::Left);
    // The client has to see the button up before the next press can count as a new one.
    session.Steps(2);
    EXPECT_EQ(Played(*shooter, "click"), 1) << "holding the button does not repeat it";
    PressOnce();
    EXPECT_EQ(Played(*shooter, "click"), 2);
    session.Steps(10);
    EXPECT_EQ(Rejections(), 0);
}

TEST_F(PureClients, TheReloadButtonLoadsTheHeldWeaponAndBlocksSelectionForItsPeriod) {
    GivePistol(25);
    Item rounds(*ScriptableItem::dict().FindByName("TestRound"));
    // Slot 4 cannot fill the magazine: it has 3 rounds where 5 would fit. The result of 28
    // therefore shows that one reload draws on a single stack and leaves the 50 in slot 6 alone.
    onServer->inventory->slots.Set(4, ItemSlot{rounds, 3});
    onServer->inventory->slots.Set(6, ItemSlot{rounds, 50});
    // The key is pressed on the client, so the rounds must have arrived there first. The stack
    // written last is the one waited for.
    session.StepUntil([&] { return shooter->inventory->slots[6].amount == 50; });
    InputService& in = session.client(0).input();
    in.PressKey(KeyCode::R);
    session.Step();
    in.ReleaseKey(KeyCode::R);
    EXPECT_EQ(Played(*shooter, "reload"), 1);
    session.StepUntil([&] { return serverAmmo() == 28; });
    EXPECT_EQ(serverAmmo(), 28) << "from the lower stack only";
    EXPECT_EQ(onServer->inventory->slots[4].amount, 0);
    EXPECT_EQ(onServer->inventory->slots[6].amount, 50);
    session.StepUntil([&] { return shooter->reloading->ReloadTimeRemaining() > 0; });
    // The command is sent directly, so it is the server that has to refuse the new selection while
    // its reload runs.
    shooter->hotbar->CmdSelect(3);
    session.Steps(10);
    EXPECT_EQ(onServer->hotbar->selection.get(), 0) << "no reselection while reloading";
    EXPECT_EQ(shooter->hotbar->GetUsableItemOrHands(0)->name(), "TestPistol");
    PressOnce();
    session.Steps(5);
    EXPECT_EQ(serverAmmo(), 28) << "no shot while reloading";
}

TEST(HostPlayer, UsesTheReplicatedCooldownAndPredictsNothing) {
    FightingSession session(0, true);
    ASSERT_TRUE(session.Start());
    Player* host = session.server().localPlayer();
    ASSERT_NE(host, nullptr);
    Item pistol(*ScriptableItem::dict().FindByName("TestPistol"));
    pistol.ammo = 5;
    // The host's player is the server's own object, so the slot can be used at once and there is
    // no copy to wait for.
    host->hotbar->slots.Set(0, ItemSlot{pistol, 1});
    InputService& in = session.server().input();
    in.PressMouseButton(MouseButton::Left);
    session.Step();
    in.ReleaseMouseButton(MouseButton::Left);
    session.Steps(3);
    EXPECT_EQ(host->hotbar->slots[0].item.ammo, 4);
    // On a host the server's cooldown is at hand directly, so nothing may be entered as a
    // prediction.
    EXPECT_TRUE(host->itemCooldownsPrediction.empty());
    EXPECT_GT(host->GetItemCooldown("TestPistol"), 0.3f);
    // Press and replay happen on the same player here. If both played the sound, the count would
    // be 2.
    EXPECT_EQ(Played(*host, "shot"), 1) << "the host replays its own shot once";
}

// Drops of the slot framework, decided on the client and checked by the server.
TEST_F(PureClients,
       DraggingAmmunitionOntoTheHeldWeaponReloadsItAndNothingUnusableReachesTheHotbar) {
    GivePistol(25);
    Item rounds(*ScriptableItem::dict().FindByName("TestRound"));
    Item wood(*ScriptableItem::dict().FindByName("Wood"));
    onServer->inventory->slots.Set(4, ItemSlot{rounds, 10});
    onServer->inventory->slots.Set(5, ItemSlot{wood, 5});
    session.StepUntil([&] { return shooter->inventory->slots[5].amount == 5; });
    GameObject& own = shooter->gameObject();

    // The handler is found by its name and gets both indices in one array, inventory slot first
    // and hotbar slot second. Ammunition dropped on a weapon with room loads it: 25 and 5 make 30,
    // and 5 of the 10 rounds remain.
    own.SendMessage("OnDragAndDrop_InventorySlot_HotbarSlot", std::array<int, 2>{4, 0});
    session.StepUntil([&] { return serverAmmo() == 30; });
    EXPECT_EQ(serverAmmo(), 30) << "a reload, not a swap";
    EXPECT_EQ(onServer->inventory->slots[4].amount, 5);

    // Once the reload is over, the full magazine is the remaining reason for the next drag to do
    // nothing.
    session.server().world().Advance(3);  // past the reload
    session.Steps(5);
    own.SendMessage("OnDragAndDrop_InventorySlot_HotbarSlot", std::array<int, 2>{4, 0});
    session.Steps(10);
    EXPECT_EQ(onServer->hotbar->slots[0].item.data().name(), "TestPistol")
        << "onto a full weapon nothing: rounds are not used from the hotbar";
    EXPECT_EQ(onServer->inventory->slots[4].amount, 5);

    own.SendMessage("OnDragAndDrop_InventorySlot_HotbarSlot", std::array<int, 2>{5, 1});
    session.Steps(10);
    EXPECT_EQ(onServer->hotbar->slots[1].amount, 0) << "wood is no usable item";
    // This handler takes a single hotbar index instead of an array. The client only asks, so the
    // slot is checked on the server after the wait.
    own.SendMessage("OnDragAndClear_HotbarSlot", 0);
    session.StepUntil([&] { return onServer->hotbar->slots[0].amount == 0; });
    EXPECT_EQ(onServer->hotbar->slots[0].amount, 0) << "dragged out: dropped";
}

// The Survivor has two body places for weapons, on the back and at the hip.
TEST(HostPlayer, HotbarWeaponsHangOnTheBodyOnePerPlaceAndTheOneInHandIsHidden) {
    FightingSession session(0, true);
    ASSERT_TRUE(session.Start());
    Player* host = session.server().localPlayer();
    auto put = [&](int32_t index, const char* name) {
        host->hotbar->slots.Set(index, ItemSlot{Item(*ScriptableItem::dict().FindByName(name)), 1});
    };
    // The places are given out in slot order: the axe in slot 1 gets the back, the sword in slot 2
    // the hip, and the bow in slot 3 comes too late for either.
    put(1, "StoneAxe");
    put(2, "Sword");
    put(3, "Bow");
    session.Steps(2);
    Transform& back = *host->transform().Find("Body/Back");
    Transform& hip = *host->transform().Find("Body/Hip");
    ASSERT_EQ(back.childCount(), 1u);
    ASSERT_EQ(hip.childCount(), 1u);
    EXPECT_EQ(back.GetChild(0)->gameObject().name(), "StoneAxeModel");
    EXPECT_EQ(hip.GetChild(0)->gameObject().name(), "SwordModel") << "the bow finds no place";
    EXPECT_TRUE(back.GetChild(0)->gameObject().activeSelf());

    host->hotbar->Select(1);
    session.Steps(2);
    // The model in hand is switched off but keeps its place on the back, so the sword and the bow
    // do not move up.
    EXPECT_FALSE(back.GetChild(0)->gameObject().activeSelf()) << "the axe is in the hand";
    Item worn(*ScriptableItem::dict().FindByName("StoneAxe"));
    worn.durability = 3;
    // The address is remembered, because a rebuilt axe model would have the same name. Only the
    // durability differs in the slot written next.
    GameObject* model = &back.GetChild(0)->gameObject();
    host->hotbar->slots.Set(1, ItemSlot{worn, 1});
    session.Steps(2);
    EXPECT_EQ(&back.GetChild(0)->gameObject(), model) << "wear alone moves no model";
    // With the axe gone the places are given out afresh: the sword moves from the hip to the back,
    // and the bow gets the hip.
    host->hotbar->slots.Set(1, ItemSlot{});
    session.Steps(2);
    EXPECT_EQ(back.GetChild(0)->gameObject().name(), "SwordModel");
    EXPECT_EQ(hip.GetChild(0)->gameObject().name(), "BowModel");
}

// The wheel belongs to the camera's zoom (the look's tests); the hotbar's slots are
// picked with their keys.
TEST(HostPlayer, TheWheelLeavesTheHotbarSelection) {
    FightingSession session(0, true);
    ASSERT_TRUE(session.Start());
    Player* host = session.server().localPlayer();
    InputService& in = session.server().input();
    const int32_t selection = host->hotbar->selection.get();
    // The selection is checked after each notch. After one notch down and one up, a selection that
    // followed the wheel could be back where it began.
    for (float notches : {-1.0f, 1.0f, 1.0f}) {
        in.Scroll(notches);
        session.Steps(2);
        EXPECT_EQ(host->hotbar->selection.get(), selection);
    }
}
