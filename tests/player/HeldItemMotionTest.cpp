// The held item's motions: the shipped table gives every item that can be held
// a pose and a use motion (and a ranged weapon its reload), a motion's pose is
// what its keys say, and on a client the motions follow the server's word: a
// use's confirmation and the replicated reload, never the press alone.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "FightingSession.h"
#include "items/ItemRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShape.h"
#include "player/BodyModel.h"
#include "player/HeldItemMotion.h"
#include "player/HeldMotionTable.h"
#include "player/ItemModel.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/PlayerReloading.h"
#include "player/kinds/RangedWeaponItem.h"
#include "player/kinds/UsableItem.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Measures the length of the whole difference, not each component. Rotations in degrees are held
// to the same tolerance as positions.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") against (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

const HeldMotionTable& ShippedTable() {
    return HeldMotionTable::Shipped(Logger::Process());
}

// Searches depth first and returns the first match, looking at a child before its descendants. The
// root's own name is not considered, and null means no descendant has the name.
Transform* FindNamed(Transform& root, const std::string& name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name() == name) return child;
        if (Transform* found = FindNamed(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// --- the keys ---------------------------------------------------------------

TEST(HeldMotion, APoseBetweenKeysEasesFromOneToTheNextAndHoldsBeyondThem) {
    HeldMotion motion;
    std::string error;
    // "at" is a share of the whole motion, not a time: the key at 0.6 of a 0.4 second motion comes
    // at 0.24 seconds. The outer keys give no position or rotation and so stand for rest.
    ASSERT_TRUE(HeldMotion::Parse("test", nlohmann::json::parse(R"({"seconds": 0.4, "tracks": [
        {"keys": [{"at": 0.2},
                  {"at": 0.6, "position": [0, 0.2, -0.4], "rotation": [80, 0, -20]},
                  {"at": 0.8}]}]})"),
                                  motion, error))
        << error;
    const HeldMotion::Track& track = *motion.Whole();
    struct Case {
        float share;
        float weight;  // of the middle key
    };
    // The share 0.3 lies a quarter of the way from 0.2 to 0.6, so its weight is 3 * 0.0625 - 2 *
    // 0.015625 = 0.15625. The way back is shorter, from 0.6 to 0.8, so 0.7 is already half way.
    // The shares 0 and 1 lie outside the keys and take the nearest one's pose.
    const Case cases[] = {
        {0, 0},           {0.2f, 0}, {0.6f, 1},
        {0.8f, 0},        {1, 0},    {0.4f, 0.5f},  // halfway between two keys is halfway
        {0.3f, 0.15625f},                           // a quarter of the way in, eased: 3t^2 - 2t^3
        {0.7f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        const HeldMotion::Key key = HeldMotion::Sample(track, c.share);
        // The neighbouring keys are at zero, so the expected pose is the middle key's scaled by
        // the weight: at share 0.3 the height is 0.2 * 0.15625 = 0.03125.
        ExpectNear(key.position, Vector3(0, 0.2f, -0.4f) * c.weight);
        ExpectNear(key.rotation, Vector3(80, 0, -20) * c.weight);
    }
    EXPECT_TRUE(motion.StartsAndEndsAtRest());
    EXPECT_FLOAT_EQ(motion.seconds, 0.4f);
}

TEST(HeldMotionTable, AMalformedEntryIsLeftOutAndNamedWhileTheRestLoads) {
    std::vector<std::string> problems;
    const HeldMotionTable table = HeldMotionTable::Parse(nlohmann::json::parse(R"({
        "poses": {"good": {"position": [0.2, -0.3, 0.5], "scale": 0.5}, "bad": {"position": [1, 2]},
                  "flat": {"scale": 0}},
        "motions": {
            "swing": {"tracks": [{"keys": [{"at": 0}, {"at": 1}]}]},
            "backwards": {"tracks": [{"keys": [{"at": 0.5}, {"at": 0.2}]}]},
            "late": {"tracks": [{"keys": [{"at": 1.5}]}]},
            "slow": {"seconds": -1, "tracks": []}},
        "items": [
            {"category": "Weapon", "pose": "good", "use": "swing"},
            {"category": "Weapon", "kind": "UsableItem", "use": "swing"},
            {"kind": "UsableItem", "use": "missing"},
            {"item": 7}]})"),
                                                         problems);
    ASSERT_NE(table.FindPose("good"), nullptr);
    EXPECT_FLOAT_EQ(table.FindPose("good")->scale, 0.5f);
    // "bad" gives a position of two numbers where three are needed, and "flat" would shrink the
    // item to nothing.
    EXPECT_EQ(table.FindPose("bad"), nullptr);
    EXPECT_EQ(table.FindPose("flat"), nullptr);
    EXPECT_NE(table.FindMotion("swing"), nullptr);
    // In turn: keys that run back from 0.5 to 0.2, a key past the end at 1.5, and a negative
    // length.
    for (const char* name : {"backwards", "late", "slow"})
        EXPECT_EQ(table.FindMotion(name), nullptr) << name;
    // The rule naming a missing motion stays (it still gives a pose) and is reported.
    EXPECT_EQ(table.rules().size(), 2u) << "the rules that name exactly one match";
    // Two poses, three motions and three rules: the one with both category and kind, the one whose
    // motion is missing, and the one whose item is a number. Of those rules only the one with the
    // missing motion is kept, which with the first rule makes two.
    EXPECT_EQ(problems.size(), 8u);
    // A fresh list, so that the missing file's single problem is counted alone. Such a file gives
    // an empty table and not a failure.
    std::vector<std::string> none;
    EXPECT_EQ(HeldMotionTable::LoadFile("/nonexistent/motions.json", none).rules().size(), 0u);
    EXPECT_EQ(none.size(), 1u);
}

TEST(HeldMotionTable, AnItemFindsItsRuleByNameThenCategoryThenItsNearestKind) {
    DefinitionFolder folder;
    folder.Write("a/Cleaver.json", R"({"kind": "MeleeWeaponItem", "category": "WeaponAxeBig"})")
        .Write("a/Club.json", R"({"kind": "MeleeWeaponItem", "category": "WeaponClub"})")
        .Write("a/Rifle.json", R"({"kind": "RangedRaycastWeaponItem", "category": "Long"})")
        .Write("a/Trinket.json", R"({"kind": "EquipmentItem", "category": "Odd"})")
        .Write("a/Special.json", R"({"kind": "MeleeWeaponItem", "category": "WeaponAxe"})");
    ASSERT_TRUE(folder.registry().built());
    std::vector<std::string> problems;
    // The widest rule is listed first on purpose: a search that took the first match would give
    // each of these items "byAny".
    const HeldMotionTable table = HeldMotionTable::Parse(nlohmann::json::parse(R"({
        "poses": {"p": {}}, "motions": {
            "byName": {"tracks": []}, "byCategory": {"tracks": []},
            "byRanged": {"tracks": []}, "byMelee": {"tracks": []}, "byAny": {"tracks": []}},
        "items": [
            {"kind": "UsableItem", "pose": "p", "use": "byAny"},
            {"kind": "MeleeWeaponItem", "pose": "p", "use": "byMelee"},
            {"kind": "RangedWeaponItem", "pose": "p", "use": "byRanged"},
            {"category": "WeaponAxe", "pose": "p", "use": "byCategory"},
            {"item": "Special", "pose": "p", "use": "byName"}]})"),
                                                         problems);
    EXPECT_TRUE(problems.empty());
    // Cleaver's category WeaponAxeBig only begins with the rule's WeaponAxe, yet that rule still
    // wins over the one for its kind. Rifle fits both UsableItem and RangedWeaponItem and takes
    // the nearer of the two.
    const std::pair<const char*, const char*> cases[] = {
        {"Special", "byName"}, {"Cleaver", "byCategory"}, {"Club", "byMelee"},
        {"Rifle", "byRanged"}, {"Trinket", "byAny"},
    };
    for (auto [item, motion] : cases) {
        const auto* usable =
            dynamic_cast<const UsableItem*>(ScriptableItem::dict().FindByName(item));
        ASSERT_NE(usable, nullptr) << item;
        const HeldMotionTable::Held held = table.For(*usable);
        ASSERT_NE(held.use, nullptr) << item;
        EXPECT_EQ(held.use->name, motion) << item;
    }
}

// --- the shipped table ------------------------------------------------------

TEST(HeldMotionTable, EveryShippedItemThatCanBeHeldHasAPoseAUseMotionAndAModelThatReads) {
    std::vector<std::string> problems;
    const HeldMotionTable table =
        HeldMotionTable::LoadFile(ContentFolder() / "motions" / "HeldMotions.json", problems);
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    ItemRegistry shipped(ContentFolder() / "items");
    ASSERT_TRUE(shipped.Build());
    World world;
    int held = 0;
    for (const auto& [hash, item] : shipped.entries()) {
        const auto* usable = dynamic_cast<const UsableItem*>(item);
        if (!usable) continue;
        SCOPED_TRACE(item->name());
        ++held;
        const HeldMotionTable::Held motions = table.For(*usable);
        EXPECT_NE(motions.pose, nullptr);
        ASSERT_NE(motions.use, nullptr);
        const auto* ranged = dynamic_cast<const RangedWeaponItem*>(usable);
        // A ranged weapon that needs no ammunition never reloads, so it may lack the motion.
        if (ranged && !ranged->requiredAmmo.empty()) EXPECT_NE(motions.reload, nullptr);
        if (usable->modelPrefab.empty()) {
            // The first-person view shows a stand-in for it.
            const std::string standIn =
                motions.standIn.empty() ? ItemModel::ModelName(item->name()) : motions.standIn;
            EXPECT_TRUE(ItemModel::Known(standIn)) << standIn;
            continue;
        }
        // A held model of several shapes, holding every part its motions move.
        const nlohmann::json* definition = world.templates().Find(usable->modelPrefab);
        ASSERT_NE(definition, nullptr) << usable->modelPrefab;
        GameObject* model = world.InstantiateDefinition(*definition);
        ASSERT_NE(model, nullptr);
        EXPECT_GE(model->GetComponentsInChildren<MeshShape>().size(), 4u);
        for (const HeldMotion* motion : {motions.use, motions.reload}) {
            if (!motion) continue;
            // A track without a part moves the item as a whole. One that names a part needs a
            // child of exactly that name somewhere in the model.
            for (const HeldMotion::Track& track : motion->tracks)
                if (!track.part.empty())
                    EXPECT_NE(FindNamed(model->transform(), track.part), nullptr) << track.part;
        }
    }
    // Keeps the test from passing on an empty or mostly unread item folder, where the loop would
    // check little or nothing.
    EXPECT_GE(held, 15) << "weapons, food, drink, medicine, building pieces, clothes";
}

TEST(HeldMotionTable, EveryShippedMotionStartsAndEndsAtRestAndMovesVisibly) {
    for (const auto& [name, motion] : ShippedTable().motions()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(motion.StartsAndEndsAtRest());
        float most = 0;  // the farthest any key takes its track: metres, or tenths of a degree
        for (const HeldMotion::Track& track : motion.tracks)
            for (const HeldMotion::Key& key : track.keys)
                most =
                    std::max({most, glm::length(key.position), glm::length(key.rotation) / 1000});
        // A key passes this bound by moving more than 0.02 or by turning more than 20 degrees,
        // since 20 / 1000 = 0.02. One such key in any track is enough.
        EXPECT_GT(most, 0.02f) << "a motion one can see";
    }
}

// --- over loopback ----------------------------------------------------------

namespace {

// Two clients are needed: one acts and the other shows what an onlooker sees. The session's
// indexes 0 and 1 are the clients called 1 and 2 here.
struct HeldMotionClients : ::testing::Test {
    FightingSession session{2};
    Player* shooter = nullptr;   // client 1's own
    Player* onServer = nullptr;  // its server copy
    Player* watched = nullptr;   // client 2's copy of it
    HeldItemMotion* motion = nullptr;

    void SetUp() override {
        // Has to come first, because the lookups below go through players that exist only once the
        // clients have joined.
        ASSERT_TRUE(session.Start());
        shooter = session.own(0);
        onServer = session.onServer(0);
        watched = session.seenBy(1, 0);
        ASSERT_NE(watched, nullptr);
        motion = shooter->GetComponent<HeldItemMotion>();
        ASSERT_NE(motion, nullptr);
    }
    void Hold(const std::string& name, int32_t ammo = 0) {
        Item item(*ScriptableItem::dict().FindByName(name));
        item.ammo = ammo;
        // The slot is written on the server and then awaited on the client, so that a press right
        // after Hold acts on this item and this ammunition. The amount is compared first, so an
        // empty slot is not asked for its item's data.
        onServer->hotbar->slots.Set(0, ItemSlot{item, 1});
        session.StepUntil([&] {
            return shooter->hotbar->slots[0].amount == 1 &&
                   shooter->hotbar->slots[0].item.data().name() == name &&
                   shooter->hotbar->slots[0].item.ammo == ammo;
        });
    }
    void PressOnce() {
        InputService& in = session.client(0).input();
        in.PressMouseButton(MouseButton::Left);
        // Steps only the acting client's world. The server has not run when this returns, which
        // lets a test look at the moment between the press and the server's answer.
        session.client(0).world().Step(kStep);
        in.ReleaseMouseButton(MouseButton::Left);
    }
    int32_t serverAmmo() { return onServer->hotbar->slots[0].item.ammo; }
    // Out of first person the held model sits in the figure's right hand and
    // moves from there (about the mount's rest place without a figure).
    void ExpectMountAt(const HeldMotion::Key& key, const Vector3& restPosition,
                       const Quaternion& restRotation) {
        // With a hand the comparison is in world space, as the hand moves with the figure. Without
        // one it is in the mount's local space, against the rest pose passed in.
        Transform& mount = *shooter->equipment->weaponMount;
        Transform* hand = shooter->GetComponent<BodyModel>()->hand();
        // The offset is turned by the player's rotation and not by the hand's, while the key's
        // rotation below is applied on top of the hand's own.
        const Vector3 position =
            hand ? hand->position() + shooter->transform().rotation() * key.position
                 : restPosition + restRotation * key.position;
        const Quaternion rotation =
            (hand ? hand->rotation() : restRotation) * math::Euler(key.rotation);
        ExpectNear(hand ? mount.position() : mount.localPosition(), position);
        // A quaternion and its negative are the same rotation, so a dot product near -1 is as good
        // a match as one near 1.
        EXPECT_GT(std::abs(glm::dot(hand ? mount.rotation() : mount.localRotation(), rotation)),
                  0.99999f);
    }
    // How far the mount is from where it rests now.
    float Away(const Vector3& restPosition) {
        Transform& mount = *shooter->equipment->weaponMount;
        Transform* hand = shooter->GetComponent<BodyModel>()->hand();
        // The hand is the resting place only while the mount carries a model. With bare hands
        // there is no child, and the distance is taken from the local rest position.
        return hand && mount.childCount() > 0 ? glm::length(mount.position() - hand->position())
                                              : glm::length(mount.localPosition() - restPosition);
    }
    int Rejections() { return session.UseRejections(); }
};

}  // namespace

TEST_F(HeldMotionClients, TheUseMotionStartsOnTheServersConfirmationNotOnThePress) {
    Hold("TestPistol", 5);
    PressOnce();
    EXPECT_EQ(serverAmmo(), 5) << "the server has not heard of the shot yet";
    EXPECT_EQ(motion->phase(), HeldItemMotion::Phase::Rest) << "the press alone moves nothing";
    // Stops at the first step in which the motion plays, so the ammunition read next is what the
    // server had by then.
    ASSERT_TRUE(session.StepUntil([&] { return motion->phase() == HeldItemMotion::Phase::Use; }));
    EXPECT_EQ(serverAmmo(), 4) << "the server took the shot first";
    EXPECT_EQ(motion->motion()->name, "recoil");
    auto* seen = watched->GetComponent<HeldItemMotion>();
    EXPECT_TRUE(session.StepUntil([&] { return seen->phase() == HeldItemMotion::Phase::Use; }))
        << "another observer's copy recoils too";
    session.StepUntil([&] { return motion->phase() == HeldItemMotion::Phase::Rest; });

    session.Steps(30);  // past the cooldown

    // A use the server refuses (the magazine emptied there, and the client has
    // not heard yet) never moves the hand.
    ItemSlot emptied = onServer->hotbar->slots[0];
    emptied.item.ammo = 0;
    // No step follows before the press, so the client's copy still shows 4 rounds and lets the use
    // be sent.
    onServer->hotbar->slots.Set(0, emptied);
    PressOnce();
    EXPECT_EQ(shooter->hotbar->slots[0].item.ammo, 4) << "the client still thinks it can shoot";
    ASSERT_TRUE(session.StepUntil([&] { return Rejections() == 1; }));
    // The refusal was seen in the server's own log, so a few more steps give any answer time to
    // reach the client before the hand is checked.
    session.Steps(10);
    EXPECT_EQ(motion->phase(), HeldItemMotion::Phase::Rest);
}

TEST_F(HeldMotionClients, TheMountTakesTheKeysPoseFromTheFirstFrameToRestAgain) {
    Hold("StoneAxe");
    Transform& mount = *shooter->equipment->weaponMount;
    const Vector3 restPosition = mount.localPosition();
    const Quaternion restRotation = mount.localRotation();
    const UsableItem* axe = shooter->hotbar->GetCurrentUsableItemOrHands();
    // Started directly and not by a press, so that the frames can be counted from a known start
    // with no wait for the server.
    motion->PlayUse(*axe);
    World& client = session.client(0).world();
    // Bound while the motion plays, because the last frame still samples it after the phase has
    // gone back to rest.
    const HeldMotion& chop = *motion->motion();
    ASSERT_EQ(chop.name, "chop");
    // Rounded and not cut off: a quotient that falls just short of a whole number would otherwise
    // lose a frame.
    const int frames = static_cast<int>(std::lround(chop.seconds / kStep));
    // Runs one step more than there are frames. The first step shows share 0 and the last one
    // share 1, by which time the phase is already Rest, so phase and share are checked only before
    // it.
    for (int frame = 0; frame <= frames; ++frame) {
        client.Step(kStep);
        SCOPED_TRACE(frame);
        const float share = frame * kStep / chop.seconds;
        if (frame < frames) {
            ASSERT_EQ(motion->phase(), HeldItemMotion::Phase::Use);
            EXPECT_NEAR(motion->share(), share, 1e-4f);
        }
        // The cap keeps a share that rounds to slightly over 1 at the motion's end.
        ExpectMountAt(HeldMotion::Sample(*chop.Whole(), std::min(share, 1.0f)), restPosition,
                      restRotation);
    }
    EXPECT_EQ(motion->phase(), HeldItemMotion::Phase::Rest);
    EXPECT_LT(Away(restPosition), 1e-5f);
}

TEST_F(HeldMotionClients, MeleeBladesSwingTheirFrontDownAndGunsKickTheirsUp) {
    Transform& mount = *shooter->equipment->weaponMount;
    const Vector3 restPosition = mount.localPosition();
    struct Case {
        std::string item;  // blank: bare hands
        std::string motion;
        int tips;  // +1: the top or front goes down and forward at the motion's deepest
    };
    // A positive pitch lowers the front, so chopping gives +1 and recoil gives -1. The punch has 0
    // because its tilt is not checked, only that it moves and returns.
    const Case cases[] = {
        {"StoneAxe", "chop", 1},      {"Sword", "slash", 1}, {"", "punch", 0},
        {"Pistol", "recoil", -1},     {"Bow", "loose", -1},  {"Berries", "eat", -1},
        {"WaterBottle", "drink", -1}, {"Wall", "place", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.empty() ? "bare hands" : c.item);
        const ScriptableItem* kind = ScriptableItem::dict().FindByName(c.item);
        // No item is found under the blank name, so that row empties the slot and the hands are
        // used.
        onServer->hotbar->slots.Set(0, kind ? ItemSlot{Item(*kind), 1} : ItemSlot{});
        session.Steps(10);
        motion->PlayUse(*shooter->hotbar->GetCurrentUsableItemOrHands());
        ASSERT_NE(motion->motion(), nullptr);
        EXPECT_EQ(motion->motion()->name, c.motion);
        float deepest = 0, farthest = 0;
        while (motion->phase() == HeldItemMotion::Phase::Use) {
            session.client(0).world().Step(kStep);
            const float pitch = motion->pose().rotation.x;
            // Sizes are compared but the sign is kept: a pitch of 5 followed by -70 leaves -70,
            // which still tells which way the front went.
            if (std::abs(pitch) > std::abs(deepest)) deepest = pitch;
            farthest = std::max(farthest, Away(restPosition));
        }
        if (c.tips != 0) EXPECT_EQ(deepest > 0 ? 1 : -1, c.tips) << deepest;
        EXPECT_GT(farthest, 0.02f) << "a motion one can see";
        EXPECT_LT(Away(restPosition), 1e-5f) << "back at rest";
    }
}

TEST_F(HeldMotionClients, TheReloadMotionFollowsTheReplicatedReloadNotTheButton) {
    Hold("Pistol", 5);
    Item rounds(*ScriptableItem::dict().FindByName("PistolRound"));
    // The pistol holds 5 and three loose rounds are added, so a full load of them makes the 8
    // expected below.
    onServer->inventory->slots.Set(4, ItemSlot{rounds, 3});
    session.StepUntil([&] { return shooter->inventory->slots[4].amount == 3; });
    InputService& in = session.client(0).input();
    in.PressKey(KeyCode::R);
    // Only the client runs here, so the server cannot have started a reload when the phase is
    // checked.
    session.client(0).world().Step(kStep);
    in.ReleaseKey(KeyCode::R);
    EXPECT_EQ(motion->phase(), HeldItemMotion::Phase::Rest) << "the button alone moves nothing";
    ASSERT_TRUE(
        session.StepUntil([&] { return motion->phase() == HeldItemMotion::Phase::Reload; }));
    EXPECT_EQ(serverAmmo(), 8) << "the server loaded the rounds first";
    EXPECT_EQ(motion->motion()->name, "magazine");
    // Half way through the reload the magazine is out, below the grip.
    session.StepUntil([&] { return motion->share() >= 0.5f; });
    Transform* magazine = FindNamed(*shooter->equipment->weaponMount, "Magazine");
    ASSERT_NE(magazine, nullptr);
    const HeldMotion::Track* track = nullptr;
    // The magazine has a track of its own beside any that moves the whole pistol, and only that
    // one tells how far it drops.
    for (const HeldMotion::Track& t : motion->motion()->tracks)
        if (t.part == "Magazine") track = &t;
    ASSERT_NE(track, nullptr);
    // Sampled at the share actually reached, since a step can carry the motion a little past one
    // half.
    const float drop = HeldMotion::Sample(*track, motion->share()).position.y;
    EXPECT_LT(drop, -0.1f);
    // A copy, because the transform goes on moving until the reload ends.
    const Vector3 magazineOut = magazine->localPosition();
    EXPECT_TRUE(session.StepUntil([&] { return motion->phase() == HeldItemMotion::Phase::Rest; }));
    // The magazine was displaced by `drop`, which is negative, so its return is a rise of the same
    // size: a drop of -0.2 gives +0.2.
    EXPECT_NEAR(magazine->localPosition().y - magazineOut.y, -drop, 1e-4f)
        << "back in its place once the reload is over";
}

// --- in first person ---------------------------------------------------------

namespace {

// A host whose scene has a main camera, playing the shipped Survivor.
struct FirstPersonHost : ::testing::Test {
    MovementPeer host;
    Player* player = nullptr;

    void SetUp() override {
        host = MakeMovementPeer("host", [](World& w) {
            AddFloor(w);
            // The camera is made with the world, before the host starts, so it is already there
            // when the player spawns.
            GameObject* main = w.CreateObject("Main Camera");
            main->SetTag(Camera::kMainCameraTag);
            main->AddComponent<Camera>();
        });
        host.manager->playerTemplate = "Survivor";
        ASSERT_TRUE(host.manager->StartHost());
        for (int i = 0; i < 100 && !host.localPlayer(); ++i)
            host.world->Step(kStep);
        ASSERT_NE(host.localPlayer(), nullptr);
        player = host.localPlayer()->GetComponent<Player>();
        // On a host the local player is also the server's copy, so its slots can be filled
        // directly with nothing to wait for from another peer.
        FillSlots(*player->hotbar, player->hotbar->DefaultSlots());
        Steps(5);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            host.world->Step(kStep);
    }
};

}  // namespace

TEST_F(FirstPersonHost, TheHeldModelKeepsItsPoseInTheViewWhereverThePlayerLooks) {
    ASSERT_NE(player->look->camera, nullptr);
    ASSERT_TRUE(player->look->InFirstPerson());
    player->hotbar->slots.Set(0, ItemSlot{Item(*ScriptableItem::dict().FindByName("StoneAxe")), 1});
    Steps(5);
    Transform& mount = *player->equipment->weaponMount;
    ASSERT_GT(mount.childCount(), 0u);
    const HeldMotionTable::Pose& pose = *ShippedTable().FindPose("axe");
    Transform& view = player->look->camera->transform();
    // Level, then looking down by 40 degrees and up by 60.
    for (float pitch : {0.0f, 40.0f, -60.0f}) {
        SCOPED_TRACE(pitch);
        view.SetLocalRotation(math::Euler(pitch, 0, 0));
        // The mount is placed during a step, so it follows the turned view only after one has run.
        Steps(1);
        ExpectNear(mount.position(), view.position() + view.rotation() * pose.position);
        EXPECT_NEAR(mount.lossyScale().x, pose.scale, 1e-4f);
        // Undoing the view's rotation gives the place as the eye sees it, with z along the line of
        // sight. Anything nearer than the near plane would be cut from the picture.
        const Vector3 seen = glm::inverse(view.rotation()) * (mount.position() - view.position());
        EXPECT_GT(seen.z, player->look->camera->nearClipPlane) << "in front of the eye";
    }
    auto* motion = player->GetComponent<HeldItemMotion>();
    Transform* fist = FindNamed(player->transform(), "FirstPersonFist");
    ASSERT_NE(fist, nullptr);
    EXPECT_TRUE(fist->gameObject().activeSelf()) << "a fist holds the haft";
    EXPECT_EQ(motion->standInShown(), "") << "the axe has a held model of its own";

    // Food has none: the view shows its stand-in in the hand instead.
    player->hotbar->slots.Set(0, ItemSlot{Item(*ScriptableItem::dict().FindByName("Berries")), 3});
    Steps(3);
    EXPECT_EQ(motion->standInShown(), "berries");
    // Out of first person the body shows what is held; the view shows nothing.
    player->look->distance = 3;
    Steps(2);
    EXPECT_EQ(motion->standInShown(), "");
    EXPECT_FALSE(fist->gameObject().activeSelf());
}
