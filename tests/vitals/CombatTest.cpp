/*
 * Checks how a hit dealt through one Combat component reaches another object's health: zone
 * multiplier, rounding, defence, the minimum of one, the events and the time stamps. The fixture
 * spawns the attacker; tests then spawn a target and mostly strike it through Hit, which turns a
 * zone name into the collider handed to DealDamageAt. Results are read from the dummy's own
 * components, so a dummy must exist before Hit or the accessors are used.
 */
#include <gtest/gtest.h>

#include "VitalsSession.h"
#include "VitalsTemplates.h"
#include "VitalsTestComponents.h"
#include "platform/physics/Collider.h"
#include "vitals/Combat.h"
#include "vitals/Health.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// A training dummy with a body, a head that takes half as much again and a
// foot that takes half.
nlohmann::json DummyTemplate(int32_t baseDefense = 0, int32_t defenseBonus = 0) {
    // A zone is a child object with its own collider and DamageArea; the collider passed with a
    // hit selects the multiplier.
    auto zone = [](const char* name, float multiplier) {
        return nlohmann::json{{"name", name},
                              {"components",
                               {ComponentOf("SphereCollider", {{"radius", 0.2}}),
                                ComponentOf("DamageArea", {{"multiplier", multiplier}})}}};
    };
    return {{"name", "Dummy"},
            {"components",
             {ComponentOf("NetworkIdentity"),
              ComponentOf("TestSurvivor", {{"health", "@:Health"},
                                           {"combat", "@:Combat"},
                                           {"collider", "@:CapsuleCollider"}}),
              ComponentOf("CapsuleCollider"), ComponentOf("Health"),
              ComponentOf("TestBonus", {{"defense", defenseBonus}}),
              ComponentOf("Combat", {{"entity", "@:TestSurvivor"}, {"baseDefense", baseDefense}})}},
            {"children", {zone("Head", 1.5f), zone("Foot", 0.5f)}}};
}

struct Damage : ::testing::Test {
    VitalsSession session;
    Combat* attacker = nullptr;
    GameObject* dummy = nullptr;

    void SetUp() override { attacker = session.Spawn(SurvivorTemplate())->GetComponent<Combat>(); }
    void SpawnDummy(int32_t baseDefense = 0, int32_t defenseBonus = 0) {
        dummy = session.Spawn(DummyTemplate(baseDefense, defenseBonus), {0, 0, 3});
    }
    Entity& victim() { return *dummy->GetComponent<TestSurvivor>(); }
    Health& victimHealth() { return *dummy->GetComponent<Health>(); }
    Combat& victimCombat() { return *dummy->GetComponent<Combat>(); }
    // The collider of the named hit zone, or the body's for "".
    Collider* ZoneCollider(const std::string& zone) {
        GameObject* part = zone.empty() ? dummy : &dummy->transform().Find(zone)->gameObject();
        return part->GetComponent<Collider>();
    }
    // Point and normal are the same for each zone, so only the collider can change the result.
    void Hit(int32_t amount, const std::string& zone = "") {
        attacker->DealDamageAt(victim(), amount, {0, 1, 3}, {0, 0, -1}, ZoneCollider(zone));
    }
};

}  // namespace

TEST_F(Damage, HitZonesRoundHalvesToEvenThenDefenceComesOffWithAMinimumOfOne) {
    struct Case {
        int32_t amount;
        const char* zone;
        int32_t baseDefense;
        int32_t defenseBonus;
        int32_t dealt;
    };
    for (Case c : {Case{10, "", 15, 0, 1}, Case{5, "Head", 0, 0, 8}, Case{5, "Foot", 0, 0, 2},
                   Case{7, "Foot", 0, 0, 4}, Case{20, "", 2, 5, 13}, Case{20, "Head", 2, 5, 23},
                   Case{0, "", 0, 0, 1}, Case{-50, "", 0, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.amount) + " on \"" + c.zone + "\"");
        SpawnDummy(c.baseDefense, c.defenseBonus);
        Hit(c.amount, c.zone);
        EXPECT_EQ(victimHealth().current(), 100 - c.dealt);
        // Destruction is completed when the frame ends, so the step clears this dummy before the
        // next one spawns on the same spot.
        session.serverWorld().Destroy(dummy);
        session.Step();
    }
}

TEST_F(Damage, DefenceAndDamageAddTheBonusesOfTheObjectAndItsChildren) {
    nlohmann::json definition = DummyTemplate(2, 5);
    Find(definition, "Combat")["baseDamage"] = 3;
    Find(definition, "TestBonus")["damage"] = 4;
    // The child's bonus sets damage only, so damage becomes 3 + 4 + 10 = 17 while defence stays at
    // 2 + 5 = 7.
    definition["children"].push_back(
        {{"name", "Hand"}, {"components", {ComponentOf("TestBonus", {{"damage", 10}})}}});
    Combat& combat = *session.Spawn(definition)->GetComponent<Combat>();
    EXPECT_EQ(combat.defense(), 7);
    EXPECT_EQ(combat.damage(), 17);
    EXPECT_EQ(combat.bonusComponents().size(), 2u);
}

TEST_F(Damage, TheVictimHearsWhoHitItAndHowHardAndBothAreStampedWithTheTime) {
    SpawnDummy(3);
    std::vector<std::pair<Entity*, int32_t>> heard;
    victimCombat().onServerReceivedDamage.AddListener(
        [&](Entity* from, int32_t dealt) { heard.emplace_back(from, dealt); });
    // Moves the clock on so that a real stamp differs from the 0.0 an untouched lastCombatTime
    // holds.
    session.serverWorld().Advance(2.5);
    Hit(10);
    Entity* attackerEntity = attacker->gameObject().GetComponent<TestSurvivor>();
    EXPECT_EQ(heard, (std::vector<std::pair<Entity*, int32_t>>{{attackerEntity, 7}}));
    const double now = session.serverWorld().time();
    EXPECT_DOUBLE_EQ(attacker->lastCombatTime.get(), now);
    EXPECT_DOUBLE_EQ(victimCombat().lastCombatTime.get(), now);
}

TEST_F(Damage, ALethalHitStopsAtZeroRaisesOneEmptyEventAndTheDeadTakeNoMore) {
    SpawnDummy();
    int empties = 0;
    int heard = 0;
    victimHealth().onEmpty.AddListener([&] { ++empties; });
    victimCombat().onServerReceivedDamage.AddListener([&](Entity*, int32_t) { ++heard; });
    victimHealth().SetCurrent(3);
    Hit(10);
    EXPECT_EQ(victimHealth()._current.get(), 0);
    EXPECT_EQ(empties, 1);
    const double hitTime = victimCombat().lastCombatTime.get();
    // Time passes between the two hits, so a second stamp would show as a changed lastCombatTime
    // on either side.
    session.serverWorld().Advance(1);
    Hit(10);
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_DOUBLE_EQ(victimCombat().lastCombatTime.get(), hitTime);
    EXPECT_DOUBLE_EQ(attacker->lastCombatTime.get(), hitTime);
}

TEST_F(Damage, AVictimWithoutHealthIsRefusedWithAWarning) {
    nlohmann::json definition = DummyTemplate();
    // The Health component stays on the object and only the survivor's reference to it goes, so
    // the refusal depends on what the entity refers to.
    Find(definition, "TestSurvivor").erase("health");
    dummy = session.Spawn(definition);
    Hit(10);
    EXPECT_TRUE(
        session.serverLog().Contains(LogLevel::Warning, "DealDamageAt: Dummy has no health"));
    EXPECT_EQ(attacker->lastCombatTime.get(), 0.0);
}
