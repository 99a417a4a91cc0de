// A weapon use is seen in the hand: the shipped Survivor's weapon mount
// swings for melee and bare hands and kicks back for a ranged weapon, and
// always comes back to exactly where it rests.
#include <gtest/gtest.h>

#include <string>

#include "SurvivorSession.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "platform/animation/AnimationService.h"
#include "platform/animation/Animator.h"
#include "player/HeldItemKick.h"
#include "support/NetSession.h"

using namespace kestrow;
using namespace kestrow::testing;

TEST(HeldItemKick, TheMountSwingsForMeleeKicksBackForRangedAndComesBackToRest) {
    NetSession session(0);
    ASSERT_TRUE(session.Listen());
    // As on a client: the animators' triggers last one frame.
    session.serverWorld().AddService<AnimationService>(session.serverWorld());
    Player* cara = CreateSurvivor(session.serverWorld(), "Cara");
    ASSERT_NE(cara, nullptr);
    auto* kick = cara->GetComponent<HeldItemKick>();
    ASSERT_NE(kick, nullptr);
    Transform& mount = *cara->equipment->weaponMount;
    const Vector3 restPosition = mount.localPosition();
    const Quaternion restRotation = mount.localRotation();
    struct Case {
        std::string item;  // empty: bare hands
        HeldItemKick::Kind kind;
        bool tipsDown;  // the held item's front, at the kick's height
    };
    const Case cases[] = {
        {"Pistol", HeldItemKick::Kind::Recoil, false},
        {"Sword", HeldItemKick::Kind::Swing, true},
        {"", HeldItemKick::Kind::Swing, true},
        {"Bow", HeldItemKick::Kind::Recoil, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.empty() ? "bare hands" : c.item);
        const ScriptableItem* kind = ScriptableItem::dict().FindByName(c.item);
        cara->hotbar->slots.Set(0, kind ? ItemSlot{Item(*kind), 1} : ItemSlot{});
        session.StepFor(0.1);
        cara->GetComponent<Animator>()->SetTrigger("UPPERBODY_USED");
        session.serverWorld().Step(0.02f);
        EXPECT_EQ(kick->playing(), c.kind);
        float deepest = 0;  // the front's lowest (positive) or highest (negative) point
        for (int i = 0; i < 10; ++i) {
            session.serverWorld().Step(0.02f);
            const float dip = -(mount.localRotation() * Vector3(0, 0, 1)).y;
            if (std::abs(dip) > std::abs(deepest)) deepest = dip;
        }
        EXPECT_EQ(deepest > 0, c.tipsDown) << deepest;
        EXPECT_GT(std::abs(deepest), 0.1f) << "a kick one can see";
        session.StepFor(0.5);
        EXPECT_EQ(kick->playing(), HeldItemKick::Kind::None);
        EXPECT_EQ(mount.localPosition(), restPosition);
        EXPECT_EQ(mount.localRotation(), restRotation);
    }
}

TEST(HeldItemKick, ATriggerThatIsNeverResetKicksOnce) {
    NetSession session(0);  // no animation service resets the animators here
    ASSERT_TRUE(session.Listen());
    Player* cara = CreateSurvivor(session.serverWorld(), "Cara");
    ASSERT_NE(cara, nullptr);
    cara->GetComponent<Animator>()->SetTrigger("UPPERBODY_USED");
    session.serverWorld().Step(0.02f);
    EXPECT_EQ(cara->GetComponent<HeldItemKick>()->playing(), HeldItemKick::Kind::Swing);
    session.StepFor(1);
    EXPECT_EQ(cara->GetComponent<HeldItemKick>()->playing(), HeldItemKick::Kind::None);
}
