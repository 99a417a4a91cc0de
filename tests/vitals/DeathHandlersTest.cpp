// What a non-player body does when its health runs out, on a server with a
// client over real loopback: destroyed, drops rolled with a seeded random,
// and a body that falls under real Bullet physics and stops again.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "VitalsSession.h"
#include "VitalsTemplates.h"
#include "platform/engine/Random.h"
#include "platform/physics/Rigidbody.h"
#include "vitals/DropRandomItemsOnDeath.h"
#include "vitals/Health.h"
#include "vitals/UseRigidbodyDuringDeath.h"

using namespace kestrow;
using namespace kestrow::testing;
using nlohmann::json;

namespace {

// Small networked pick-ups, one template per drop-table entry so a test can
// tell which entry dropped.
json Pickup(const std::string& name) {
    // The NetworkIdentity is also what SpawnedByName counts by, so a pick-up without it would be
    // missed.
    return {{"name", name}, {"components", {ComponentOf("NetworkIdentity")}}};
}

// A body whose health's empty event runs `listeners` in that order.
json Body(std::vector<std::string> listeners, std::vector<json> extra = {}) {
    // A listener such as "@:OnDeathDestroy.OnDeath" names a method of a component on the same
    // object, so that component has to be passed in `extra`.
    json components = {ComponentOf("NetworkIdentity"),
                       ComponentOf("BoxCollider", {{"size", {1, 1, 1}}}),
                       ComponentOf("Health", {{"onEmpty", listeners}})};
    for (auto& component : extra)
        components.push_back(component);
    return {{"name", "Body"}, {"components", components}};
}

// Leaves out objects already marked for destruction and those without a NetworkIdentity, such as
// the floor below, so a body on its way out does not count.
std::map<std::string, int> SpawnedByName(World& world) {
    std::map<std::string, int> count;
    for (auto& object : world.objects())
        if (!object->destroying() && object->GetComponent<NetworkIdentity>())
            ++count[object->name()];
    return count;
}

}  // namespace

// The destruction waits for the death event's other listeners: drops listed
// after it still appear, as objects of their own, on every side.
TEST(OnDeathDestroy, TheBodyGoesFromEverySideAndItsDropsStillAppear) {
    VitalsSession session(1);
    ASSERT_TRUE(session.JoinAll());
    session.AddTemplate(Pickup("Chip"));
    GameObject* body = session.Spawn(
        Body({"@:OnDeathDestroy.OnDeath", "@:DropRandomItemsOnDeath.OnDeath"},
             {ComponentOf("OnDeathDestroy"),
              ComponentOf(
                  "DropRandomItemsOnDeath",
                  {{"dropChances", json::array({{{"drop", "Chip"}, {"probability", 1}}})}})}),
        {3, 0, 4});
    // The client has to hold the body before it dies, otherwise finding no body there later would
    // prove nothing.
    ASSERT_NE(session.AwaitOnClient<Health>(0, body), nullptr);
    body->GetComponent<Health>()->SetCurrent(0);
    // Time for the removal and the drop to travel to the client.
    session.StepFor(0.5);
    EXPECT_EQ(SpawnedByName(session.serverWorld()), (std::map<std::string, int>{{"Chip", 1}}));
    EXPECT_EQ(SpawnedByName(session.clientWorld(0)), (std::map<std::string, int>{{"Chip", 1}}));
    for (auto& object : session.clientWorld(0).objects())
        if (object->name() == "Chip")
            EXPECT_EQ(object->transform().position(), Vector3(3, 0, 4))
                << "no navigation mesh: the drop lands on the body's spot";
}

// Each entry is rolled once per death with the world's random source: the
// draws of a reference source with the same seed say which entries drop.
TEST(DropRandomItemsOnDeath, EachEntryIsRolledOnceInOrderWithTheWorldsRandom) {
    // Chip at 1 and Tusk at 0 are the two ends. The three entries at 0.5 between them reveal the
    // order, since a skipped or additional draw would shift the results of those that follow.
    const std::vector<std::pair<std::string, float>> table = {
        {"Chip", 1.0f}, {"Bone", 0.5f}, {"Hide", 0.5f}, {"Horn", 0.5f}, {"Tusk", 0.0f}};
    json chances = json::array();
    for (auto& [drop, probability] : table)
        chances.push_back({{"drop", drop}, {"probability", probability}});
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        VitalsSession session;
        for (auto& [drop, probability] : table)
            session.AddTemplate(Pickup(drop));
        GameObject* body = session.Spawn(
            Body({"@:DropRandomItemsOnDeath.OnDeath"},
                 {ComponentOf("DropRandomItemsOnDeath", {{"dropChances", chances}})}));
        // Seeded after the spawn, so draws made while setting up cannot move the sequence away
        // from the reference.
        session.serverWorld().random().Seed(seed);
        Random reference(seed);
        // Nothing on this body destroys it, so it remains in the count beside its drops.
        std::map<std::string, int> expected{{"Body", 1}};
        // One draw per entry, even where the chance is 1 or 0, and a draw equal to the chance does
        // not drop. Draws of 0.7, 0.2, 0.6, 0.5 and 0.1 would give Chip and Bone only: 0.6 is
        // above Hide's 0.5, 0.5 is not below Horn's 0.5, and nothing is below Tusk's 0.
        for (auto& [drop, probability] : table)
            if (reference.Value() < probability) ++expected[drop];
        body->GetComponent<Health>()->SetCurrent(0);
        session.Step();
        EXPECT_EQ(SpawnedByName(session.serverWorld()), expected);
        EXPECT_EQ(expected["Chip"], 1);
    }
}

TEST(DropRandomItemsOnDeath, ATableEntryOutsideItsRangeIsRefusedWhenTheTemplateLoads) {
    struct Case {
        json entry;
        const char* fragment;
    };
    // Too high, too low, not a number, no drop at all, and an empty drop name. The fragment is the
    // field that the logged error has to mention.
    for (const Case& c : {Case{{{"drop", "Chip"}, {"probability", 1.5}}, "probability"},
                          Case{{{"drop", "Chip"}, {"probability", -0.1}}, "probability"},
                          Case{{{"drop", "Chip"}, {"probability", "often"}}, "probability"},
                          Case{{{"probability", 0.5}}, "drop"},
                          Case{{{"drop", ""}, {"probability", 0.5}}, "drop"}}) {
        SCOPED_TRACE(c.entry.dump());
        VitalsSession session;
        GameObject* body = session.Spawn(Body(
            {},
            {ComponentOf("DropRandomItemsOnDeath", {{"dropChances", json::array({c.entry})}})}));
        EXPECT_TRUE(session.serverLog().ContainsFragment(LogLevel::Error, c.fragment));
        // The refusal is limited to the table: the body still spawns with its component, only
        // without the entry.
        EXPECT_TRUE(body->GetComponent<DropRandomItemsOnDeath>()->dropChances.empty());
    }
}

TEST(DropRandomItemsOnDeath, AnUnknownDropTemplateLosesNothingElse) {
    VitalsSession session;
    session.AddTemplate(Pickup("Chip"));
    // The unknown template comes first in the table, so Chip appears only if the failed entry does
    // not end the loop.
    GameObject* body = session.Spawn(Body(
        {"@:DropRandomItemsOnDeath.OnDeath"},
        {ComponentOf("DropRandomItemsOnDeath", {{"dropChances",
                                                 {{{"drop", "Nothing"}, {"probability", 1}},
                                                  {{"drop", "Chip"}, {"probability", 1}}}}})}));
    body->GetComponent<Health>()->SetCurrent(0);
    session.Step();
    EXPECT_EQ(SpawnedByName(session.serverWorld()),
              (std::map<std::string, int>{{"Body", 1}, {"Chip", 1}}));
}

namespace {

// A crate hovering 3 m above a floor, kinematic while it lives.
struct FallingBody : ::testing::Test {
    VitalsSession session{1};
    GameObject* body = nullptr;
    UseRigidbodyDuringDeath* onServer = nullptr;
    UseRigidbodyDuringDeath* onClient = nullptr;

    void SetUp() override {
        ASSERT_TRUE(session.JoinAll());
        // The floor has no NetworkIdentity and is not sent to the client, so both worlds get their
        // own. It is 1 m thick and centred at -0.5, which puts its top at height 0.
        for (World* world : {&session.serverWorld(), &session.clientWorld(0)})
            world->InstantiateDefinition(
                {{"name", "Floor"},
                 {"position", {0, -0.5, 0}},
                 {"components", {ComponentOf("BoxCollider", {{"size", {40, 1, 40}}})}}});
        // The body has to be kinematic from the start, or it would drop before its death.
        body =
            session.Spawn(Body({"@:UseRigidbodyDuringDeath.OnDeath"},
                               {ComponentOf("Rigidbody", {{"isKinematic", true}}),
                                ComponentOf("UseRigidbodyDuringDeath",
                                            {{"rigidBody", "@:Rigidbody"}, {"applyForce", 200}})}),
                          {0, 3, 0});
        onServer = body->GetComponent<UseRigidbodyDuringDeath>();
        // The server's component exists as soon as the body is spawned; the client's copy arrives
        // later and has to be waited for.
        onClient = session.AwaitOnClient<UseRigidbodyDuringDeath>(0, body);
        ASSERT_NE(onClient, nullptr);
    }
};

}  // namespace

TEST_F(FallingBody, FallsOnEverySideAtDeathStopsWhenItDisappearsAndGoesHomeOnRespawn) {
    // The place where the body was spawned is kept, since OnRespawn returns to it.
    EXPECT_EQ(onServer->startPosition, Vector3(0, 3, 0));
    session.StepFor(0.5);
    EXPECT_EQ(body->transform().position(), Vector3(0, 3, 0)) << "kinematic while alive";

    body->GetComponent<Health>()->SetCurrent(0);
    // The client's body is released only when word of the death arrives, so the test waits for
    // that side and then checks the server's.
    ASSERT_TRUE(session.StepUntil([&] { return !onClient->rigidBody->isKinematic; }));
    EXPECT_FALSE(onServer->rigidBody->isKinematic);
    session.StepFor(2);
    const Vector3 fallen = body->transform().position();
    // A box 1 m high lying flat on the floor has its centre at 0.5, well under this limit, while
    // it started at 3.
    EXPECT_LT(fallen.y, 1.0f) << "it fell onto the floor";
    EXPECT_GT(fallen.z, 0.01f) << "pushed forwards";

    // Called directly in place of a death timer. It stops the body on the server, and the client
    // follows some steps later.
    onServer->OnDeathTimeElapsed();
    ASSERT_TRUE(session.StepUntil([&] { return onClient->rigidBody->isKinematic; }));
    EXPECT_TRUE(onServer->rigidBody->isKinematic);
    session.StepFor(0.5);
    // Exact equality is meant: a body still under physics could shift a little in these steps.
    EXPECT_EQ(body->transform().position(), fallen) << "kinematic again, it stays";

    // The move happens within the call, so no step is needed before looking.
    onServer->OnRespawn();
    EXPECT_EQ(body->transform().position(), Vector3(0, 3, 0));
}

TEST_F(FallingBody, WithoutTheResetItReappearsWhereItFell) {
    // With the reset off, OnRespawn leaves the position alone, so the body stays where physics had
    // taken it.
    onServer->resetPositionWhenRespawning = false;
    body->GetComponent<Health>()->SetCurrent(0);
    session.StepFor(2);
    onServer->OnDeathTimeElapsed();
    const Vector3 fallen = body->transform().position();
    onServer->OnRespawn();
    EXPECT_EQ(body->transform().position(), fallen);
}

TEST_F(FallingBody, TheServerOnlyStepsChangeNothingOnAClient) {
    // Emptied first, so the warning found at the end can only come from the call below.
    session.clientLog(0).Clear();
    onClient->OnDeath();
    session.StepFor(0.5);
    // Both sides are checked after half a second, so a release that reached the server by way of
    // the client would show up too.
    EXPECT_TRUE(onClient->rigidBody->isKinematic);
    EXPECT_TRUE(onServer->rigidBody->isKinematic);
    EXPECT_TRUE(session.clientLog(0).ContainsFragment(LogLevel::Warning, "OnDeath is server-only"));
}
