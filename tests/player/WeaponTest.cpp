// Weapons on a running server: what a swing or a shot deals, what it spends
// and wears, and projectiles in flight.
#include <gtest/gtest.h>

#include "FightingArena.h"
#include "items/Projectile.h"
#include "platform/audio/AudioSource.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkTime.h"
#include "platform/physics/CharacterController.h"
#include "player/PlayerLook.h"
#include "player/PlayerReloading.h"
#include "player/kinds/MeleeWeaponItem.h"
#include "player/kinds/RangedWeaponItem.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

struct Weapons : ::testing::Test {
    FightingArena arena;
    Player* shooter = nullptr;

    void SetUp() override {
        shooter = arena.Survivor("Shooter");
        shooter->combat->baseDamage = 5;
        shooter->hotbar->hands = &arena.Definition("Hands");
        arena.session->Step();
    }
    const WeaponItem& Held() {
        return *dynamic_cast<const WeaponItem*>(shooter->hotbar->GetUsableItemOrHands(0));
    }
    void Use(const Vector3& lookAt) { Held().UseHotbar(*shooter, 0, lookAt); }
    const ItemSlot& Slot() { return shooter->hotbar->slots[0]; }
};

}  // namespace

// Base damage 5 and no worn damage bonus: a held melee weapon counts in the
// combat bonus and again in the swing, the hands once, a hitscan weapon alone.
TEST_F(Weapons, AHitDealsTheSumOfItsKind) {
    struct Case {
        const char* item;  // "" for the bare hands
        float distance;
        int32_t dealt;
    };
    for (Case c : {Case{"TestSword", 1.2f, 25}, Case{"TestRifle", 6, 10}, Case{"", 1.0f, 8}}) {
        SCOPED_TRACE(*c.item ? c.item : "hands");
        if (*c.item)
            arena.Hold(*shooter, c.item);
        else
            shooter->hotbar->slots.Set(0, ItemSlot{});
        GameObject* tree = arena.Tree({0, 0, c.distance});
        Use({0, 1.4f, c.distance});
        EXPECT_EQ(HealthOf(*tree), 100 - c.dealt);
        arena.server().Destroy(tree);
        arena.session->Step();
    }
}

TEST_F(Weapons, AShotTakesARoundAndWearsHitOrMissAMissedSwingChangesNothing) {
    arena.Hold(*shooter, "TestPistol", 0, 1);
    ASSERT_EQ(Held().CanUseHotbar(*shooter, 0, {0, 1, 10}), Usability::Usable);
    const int32_t fresh = Slot().item.durability;
    Use({0, 1.4f, 10});  // nothing there
    EXPECT_EQ(Slot().item.ammo, 0);
    EXPECT_EQ(Slot().item.durability, fresh - 1);
    EXPECT_EQ(Held().CanUseHotbar(*shooter, 0, {0, 1, 10}), Usability::Cooldown);
    arena.server().Advance(1);
    EXPECT_EQ(Held().CanUseHotbar(*shooter, 0, {0, 1, 10}), Usability::Empty);

    arena.Hold(*shooter, "TestRifle");  // needs no ammunition
    Use({0, 1.4f, 10});
    EXPECT_EQ(Slot().item.ammo, 0);
    EXPECT_EQ(Held().CanUseHotbar(*shooter, 0, {0, 1, 10}), Usability::Usable);

    arena.Hold(*shooter, "TestSword");
    Use({0, 1.4f, 10});
    EXPECT_EQ(Slot().item.durability, Item(arena.Definition("TestSword")).durability);
}

TEST_F(Weapons, AWornOutWeaponStaysAtZeroAndIsNotHandsOrValid) {
    Item sword(arena.Definition("TestSword"));
    sword.durability = 0;
    shooter->hotbar->slots.Set(0, ItemSlot{sword, 1});
    GameObject* tree = arena.Tree({0, 0, 1.2f});
    Use({0, 1.4f, 1.2f});
    EXPECT_EQ(Slot().item.durability, 0);
    EXPECT_FALSE(shooter->hotbar->IsHandsOrItemWithValidDurability(0));
    EXPECT_TRUE(shooter->hotbar->IsHandsOrItemWithValidDurability(1))
        << "an empty slot is the hands";
    EXPECT_LT(HealthOf(*tree), 100);
}

TEST_F(Weapons, WhileAReloadRunsEveryWeaponCoolsDown) {
    shooter->reloading->reloadTimeEnd = NetworkTime::Now(arena.server()) + 1;
    for (const char* item : {"TestSword", "TestRifle"}) {
        arena.Hold(*shooter, item);
        EXPECT_EQ(Held().CanUseHotbar(*shooter, 0, {0, 1, 5}), Usability::Cooldown) << item;
    }
}

TEST_F(Weapons, TheHeldWeaponAddsItsDamageToTheAttackWhateverItsWear) {
    EXPECT_EQ(shooter->combat->damage(), 5);
    Item sword(arena.Definition("TestSword"));
    sword.durability = 0;
    shooter->hotbar->slots.Set(0, ItemSlot{sword, 1});
    EXPECT_EQ(shooter->combat->damage(), 15);
    shooter->hotbar->selection = 1;
    EXPECT_EQ(shooter->combat->damage(), 5);
}

// --- projectiles -------------------------------------------------------------

namespace {

nlohmann::json ArrowTemplate(float speed, float destroyAfter) {
    return {{"name", "TestArrow"},
            {"layer", 2},
            {"components",
             {{{"type", "NetworkIdentity"}},
              {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
              {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.05}},
              {{"type", "Projectile"},
               {"rigidBody", "@:Rigidbody"},
               {"collider", "@:SphereCollider"},
               {"speed", speed},
               {"destroyAfter", destroyAfter}},
              {{"type", "Combat"}}}}};
}

struct Projectiles : Weapons {
    Projectile* Fire(float speed, float destroyAfter, const Vector3& lookAt) {
        arena.session->AddTemplate(ArrowTemplate(speed, destroyAfter));
        arena.Hold(*shooter, "TestBow", 0, 1);
        arena.session->Step();  // the hotbar mounts the bow on the server too
        Use(lookAt);
        auto arrows = arena.server().FindObjectsOfType<Projectile>();
        return arrows.empty() ? nullptr : arrows.front();
    }
    bool Flying() { return !arena.server().FindObjectsOfType<Projectile>().empty(); }
};

}  // namespace

TEST_F(Projectiles, AnArrowAtSpeedOneReachesATreeTwoMetresOnInAboutTwoSeconds) {
    // The muzzle sits at the weapon mount, inside the shooter's own capsule.
    GameObject* tree = arena.Tree({0.3f, 0, 2.6f});
    Projectile* arrow = Fire(1, 10, {0.3f, 1.2f, 2.6f});
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->owner.get(), &shooter->gameObject());
    EXPECT_EQ(arrow->damage, 7);
    EXPECT_EQ(Slot().item.ammo, 0);
    double flight = 0;
    while (Flying() && flight < 5) {
        arena.session->Step();
        flight += kFrame;
    }
    EXPECT_NEAR(flight, 2.0, 0.35) << "the shooter's own capsule never stopped it";
    // The shooter's damage at impact (its base and the held bow as a bonus),
    // then the damage the arrow carries.
    EXPECT_EQ(HealthOf(*tree), 100 - (5 + 7 + 7));
}

TEST_F(Projectiles, AnArrowThatMeetsNothingVanishesAfterItsLifetime) {
    ASSERT_NE(Fire(1, 1, {0, 1.2f, 20}), nullptr);
    arena.session->StepFor(0.9);
    EXPECT_TRUE(Flying());
    arena.session->StepFor(0.2);
    EXPECT_FALSE(Flying());
}

TEST_F(Projectiles, AShooterWhoLeftAddsNoBonusTheArrowDealsItsOwnDamage) {
    GameObject* tree = arena.Tree({0.3f, 0, 2.6f});
    ASSERT_NE(Fire(1, 10, {0.3f, 1.2f, 2.6f}), nullptr);
    arena.server().Destroy(&shooter->gameObject());
    arena.session->StepFor(3);
    EXPECT_FALSE(Flying());
    EXPECT_EQ(HealthOf(*tree), 100 - 7);
}

TEST_F(Projectiles, ABowWithoutItsMuzzleStillSpendsTheRoundAndSaysWhy) {
    arena.Hold(*shooter, "TestBow", 0, 1);
    Use({0, 1.2f, 10});  // not mounted yet: the hotbar has not run
    EXPECT_FALSE(Flying());
    EXPECT_EQ(Slot().item.ammo, 0);
    EXPECT_TRUE(arena.session->serverLog().Contains(
        LogLevel::Warning, "weapon details or muzzle location not found for player: Shooter"));
}

// --- targets as they stand now -------------------------------------------------

// The server casts against each player's capsule as it is at that moment, so a
// shot over a crouching player's head misses it.
TEST_F(Weapons, AShotMeetsTheTargetsCapsuleAsItIsNow) {
    Player* target = arena.Survivor("Target", {0, 0, 6});
    arena.Hold(*shooter, "TestRifle");
    const Vector3 overCrouchingHead{0, 1.5f, 6};
    const int32_t full = target->health->current();
    ASSERT_TRUE(target->controller->TrySetHeight(1.0f));
    PhysicsWorld::Of(arena.server()).SyncTransforms();
    Use(overCrouchingHead);
    EXPECT_EQ(target->health->current(), full) << "crouched below the shot";
    ASSERT_TRUE(target->controller->TrySetHeight(1.8f));
    PhysicsWorld::Of(arena.server()).SyncTransforms();
    Use(overCrouchingHead);
    EXPECT_EQ(target->health->current(), full - (10 - target->combat->defense()))
        << "standing, it is hit";
}

// The shipped axe at the shipped tree, swing after swing as its cooldown
// allows, until the tree falls and drops its wood.
TEST_F(Weapons, SwingingTheAxeAtATreeFellsItAndDropsWood) {
    // A stand-in pick-up: the item drop's own component arrives with the inventory.
    arena.session->AddTemplate(nlohmann::json::parse(
        R"({"name": "PickupWood", "components": [{"type": "NetworkIdentity"}]})"));
    arena.Hold(*shooter, "StoneAxe");
    GameObject* tree = arena.Tree({0, 0, 1.2f});
    auto wood = [&] {
        int count = 0;
        for (const auto& object : arena.server().objects())
            count += object->name() == "PickupWood" ? 1 : 0;
        return count;
    };
    int swings = 0;
    while (HealthOf(*tree) > 0 && swings < 50) {
        ASSERT_EQ(Held().CanUseHotbar(*shooter, 0, {0, 1.4f, 1.2f}), Usability::Usable);
        Use({0, 1.4f, 1.2f});
        ++swings;
        arena.session->StepFor(0.8);  // the axe's cooldown
    }
    EXPECT_EQ(HealthOf(*tree), 0);
    EXPECT_EQ(swings, 5) << "5 base + 8 held + 8 swung = 21 a swing; 100 health";
    arena.session->StepFor(1);
    EXPECT_GE(wood(), 1);
    EXPECT_EQ(Slot().item.durability, Item(arena.Definition("StoneAxe")).durability - swings);
}

TEST_F(Weapons, AShotAimedAtTheShootersOwnHeadIsAMissAndStillCounts) {
    arena.Hold(*shooter, "TestPistol", 0, 2);
    Use(shooter->look->headPosition());
    EXPECT_EQ(Slot().item.ammo, 1);
}
