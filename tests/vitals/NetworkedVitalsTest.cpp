/*
 * Runs a server with one or two clients and compares what the clients hold with what the server
 * decided: vitals that change by ticks, hits with their effects and events, and operations a
 * client may not carry out. Objects are spawned on the server, the clients join, and AwaitOnClient
 * yields the client's copy. Changes arrive later than they are made, so tests step the session
 * until the copies agree.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/geometric.hpp>

#include "VitalsSession.h"
#include "VitalsTemplates.h"
#include "VitalsTestComponents.h"
#include "vitals/BattleRoyaleSphere.h"
#include "vitals/Combat.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"
#include "vitals/OnlinePlayerEntities.h"
#include "vitals/Temperature.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

nlohmann::json TargetTemplate() {
    nlohmann::json definition = SurvivorTemplate("Target");
    Find(definition, "Combat")["onDamageEffect"] = "HitSpark";
    return definition;
}

}  // namespace

TEST(NetworkedVitals, EveryVitalReachesAnObservingClient) {
    VitalsSession session(1);
    GameObject* survivor = session.Spawn(SurvivorTemplate());
    auto* hydration = survivor->GetComponent<Hydration>();
    // Written before the client joins, so the value has to arrive with the state sent to a new
    // observer.
    hydration->SetCurrent(42);
    ASSERT_TRUE(session.JoinAll());
    auto* copy = session.AwaitOnClient<Hydration>(0, survivor);
    ASSERT_NE(copy, nullptr);
    // Compared with the server's present value rather than with 42, because ticks may have passed
    // during the join.
    EXPECT_EQ(copy->current(), hydration->current()) << "a new observer gets the whole state";
    survivor->GetComponent<Endurance>()->SetCurrent(4);
    // Three seconds of ticks move the values on from that first state: hydration falls below 42
    // and endurance climbs from 4.
    session.StepFor(3);
    GameObject& mirror = copy->gameObject();
    auto same = [&] {
        return mirror.GetComponent<Health>()->current() ==
                   survivor->GetComponent<Health>()->current() &&
               mirror.GetComponent<Hydration>()->current() ==
                   survivor->GetComponent<Hydration>()->current() &&
               mirror.GetComponent<Nutrition>()->current() ==
                   survivor->GetComponent<Nutrition>()->current() &&
               mirror.GetComponent<Temperature>()->current() ==
                   survivor->GetComponent<Temperature>()->current() &&
               mirror.GetComponent<Endurance>()->current() ==
                   survivor->GetComponent<Endurance>()->current();
    };
    ASSERT_TRUE(session.StepUntil(same));
    EXPECT_LT(copy->current(), 42) << "the ticks of the server arrived, not just the start";
    EXPECT_GT(mirror.GetComponent<Endurance>()->current(), 4);
}

TEST(NetworkedVitals, EveryObserverShowsTheHitAndHearsTheDamage) {
    VitalsSession session(2);
    // The effect has no NetworkIdentity, so each client makes its own and the server's world must
    // stay without one.
    session.AddTemplate({{"name", "HitSpark"}});
    Combat* attacker = session.Spawn(SurvivorTemplate())->GetComponent<Combat>();
    GameObject* target = session.Spawn(TargetTemplate());
    ASSERT_TRUE(session.JoinAll());
    std::vector<std::vector<int32_t>> heard(2);
    for (int i = 0; i < 2; ++i) {
        Combat* copy = session.AwaitOnClient<Combat>(i, target);
        ASSERT_NE(copy, nullptr);
        // The listeners are added before the hit, or its event would be missed. The index is
        // captured by value because the loop variable is gone when the event arrives.
        copy->onClientReceivedDamage.AddListener([&heard, i](int32_t d) { heard[i].push_back(d); });
    }
    const Vector3 hitPoint{0.5f, 1.5f, 2};
    // No collider means no zone multiplier, so 12 arrives unchanged and health goes from 100 to
    // 88.
    attacker->DealDamageAt(*target->GetComponent<TestSurvivor>(), 12, hitPoint, {1, 0, 0}, nullptr);
    ASSERT_TRUE(session.StepUntil([&] { return !heard[0].empty() && !heard[1].empty(); }));
    const double hitTime = target->GetComponent<Combat>()->lastCombatTime.get();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i + 1));
        EXPECT_EQ(heard[i], std::vector<int32_t>{12});
        GameObject* spark = session.clientWorld(i).Find("HitSpark");
        ASSERT_NE(spark, nullptr);
        EXPECT_LT(glm::distance(spark->transform().position(), hitPoint), 1e-5f);
        EXPECT_LT(glm::distance(spark->transform().forward(), Vector3{-1, 0, 0}), 1e-5f)
            << "the effect faces into the surface";
        Combat* copy = session.AwaitOnClient<Combat>(i, target);
        Health* health = copy->gameObject().GetComponent<Health>();
        // The event and the synced values can arrive in different steps, so hearing the damage
        // does not yet mean that health and time are up to date.
        EXPECT_TRUE(session.StepUntil(
            [&] { return copy->lastCombatTime.get() == hitTime && health->current() == 88; }));
    }
    EXPECT_EQ(session.serverWorld().Find("HitSpark"), nullptr)
        << "a dedicated server shows nothing";
}

TEST(NetworkedVitals, ServerOnlyOperationsOnAClientWarnAndChangeNothing) {
    VitalsSession session(1);
    GameObject* survivor = session.Spawn(SurvivorTemplate());
    GameObject* target = session.Spawn(TargetTemplate());
    session.Spawn({{"name", "Zone"},
                   {"components",
                    {ComponentOf("NetworkIdentity"), ComponentOf("SphereCollider", {{"radius", 1}}),
                     ComponentOf("BattleRoyaleSphere", {{"collider", "@:SphereCollider"}})}}});
    ASSERT_TRUE(session.JoinAll());
    auto* attacker = session.AwaitOnClient<Combat>(0, survivor);
    auto* victim = session.AwaitOnClient<TestSurvivor>(0, target);
    auto* sphere = session.AwaitOnClient<BattleRoyaleSphere>(0, session.serverWorld().Find("Zone"));
    ASSERT_TRUE(attacker && victim && sphere);
    // Gives DamageTick a player it could hurt: the victim is listed here and is moved 100 away
    // from a sphere of radius 1 below, so a tick that did run would find it outside.
    session.clientWorld(0).registry<OnlinePlayerEntities>().list = [victim] {
        return std::vector<Entity*>{victim};
    };
    Health& health = *victim->health;
    auto* hydration = attacker->gameObject().GetComponent<Hydration>();
    victim->transform().SetPosition({100, 0, 0});

    struct Case {
        const char* operation;
        std::function<void()> call;
    };
    for (const Case& c : {Case{"Recover", [&] { hydration->Recover(); }},
                          Case{"DealDamageAt",
                               [&] {
                                   attacker->DealDamageAt(*victim, 30, {}, {0, 1, 0}, nullptr);
                               }},
                          Case{"DamageTick", [&] { sphere->DamageTick(); }}}) {
        SCOPED_TRACE(c.operation);
        // Each case starts with an empty log so that a warning from the case before cannot pass
        // for its own.
        session.clientLog(0).Clear();
        c.call();
        EXPECT_TRUE(session.clientLog(0).ContainsFragment(
            LogLevel::Warning, std::string(c.operation) + " is server-only"));
        // Read with no step in between, so the values show what the call itself did: a Recover
        // that ran would leave 99, and a hit of 30 would leave 70.
        EXPECT_EQ(hydration->_current.get(), 100);
        EXPECT_EQ(health._current.get(), 100);
        EXPECT_EQ(attacker->lastCombatTime.get(), 0.0);
    }
}
