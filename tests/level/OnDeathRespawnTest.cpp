// Bodies that die and come back, on a dedicated server with a client over
// real loopback, on a clock stepped in quarter seconds so the moments of
// disappearing and returning fall on exact times.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "level/NetworkProximityGridChecker.h"
#include "level/OnDeathRespawn.h"
#include "platform/engine/LogCapture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/NetSession.h"
#include "vitals/Combat.h"
#include "vitals/Harvestable.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"

using namespace kestrow;
using namespace kestrow::testing;
using nlohmann::json;

namespace {

// Follows a body through its whole cycle: health reaches zero, the body is hidden and its collider
// switched off, and later it returns with full values. The fixture prepares both worlds, adds a
// player so that the client observes its surroundings, and spawns bodies on the server. Tests note
// the server's time at the death and use RunUntil to stop just before and just after each expected
// moment, looking at the server's components and at what the client still has spawned. The clock
// has to stand still between the death and reading its time.
constexpr float kQuarter = 0.25f;

// The onEmpty entry connects the two halves: Health running empty calls OnDeath, so the tests
// start the cycle just by setting the health to zero.
const json kStag = json::parse(R"({
  "name": "Stag", "components": [
    {"type": "NetworkIdentity"},
    {"type": "NetworkProximityGridChecker"},
    {"type": "BoxCollider", "size": [1, 1, 1]},
    {"type": "Health", "health": "@:Health", "onEmpty": ["@:OnDeathRespawn.OnDeath"]},
    {"type": "Hydration", "health": "@:Health"},
    {"type": "OnDeathRespawn", "proximityChecker": "@:NetworkProximityGridChecker",
     "collider": "@:BoxCollider"}]})");

// The client's player, standing by the bodies: a client observes the objects
// around its player only.
const json kWatcher = json::parse(R"({
  "name": "Watcher", "components": [
    {"type": "NetworkIdentity"}, {"type": "NetworkProximityGridChecker"}]})");

// A pick-up as small as a test needs: something networked to count.
const json kChip =
    json::parse(R"({"name": "PickupWood", "components": [{"type": "NetworkIdentity"}]})");

struct Respawn : ::testing::Test {
    NetSession net{1};

    void SetUp() override {
        // Client and server both get the templates, before anything is spawned, because each world
        // creates its own object for a spawned name.
        for (World* world : {&net.serverWorld(), &net.clientWorld(0)}) {
            PhysicsWorld::Of(*world);
            world->templates().Add("Stag", kStag);
            world->templates().Add("PickupWood", kChip);
            world->templates().Add("Watcher", kWatcher);
        }
        ASSERT_TRUE(net.StartAll());
        GameObject* watcher = net.serverWorld().Instantiate("Watcher");
        ASSERT_TRUE(net.server->AddPlayerForConnection(net.connectionOf(0), *watcher));
    }
    // A failed Instantiate is reported here, and the check before Spawn keeps the null from being
    // dereferenced in this helper.
    GameObject* SpawnOnServer(const std::string& name, Vector3 at = {}) {
        GameObject* object = net.serverWorld().Instantiate(name, at);
        EXPECT_NE(object, nullptr);
        if (object) EXPECT_TRUE(net.server->Spawn(*object));
        return object;
    }
    // The lookup uses the server's netId, which is the same number on both sides.
    bool SeenByClient(GameObject* object) {
        return net.clients[0]->FindSpawned(object->GetComponent<NetworkIdentity>()->netId());
    }
    // Steps in quarter seconds until `seconds` after `from` on the server's clock.
    void RunUntil(double from, double seconds) {
        // The target counts from `from`, so calls with the same start carry on rather than begin
        // again: 29.75 and then 30.25 adds two steps. The small tolerance keeps a rounding error
        // in the clock from adding one more quarter second.
        while (net.serverWorld().time() < from + seconds - 1e-9) {
            net.serverWorld().Step(kQuarter);
            net.clientWorld(0).Step(kQuarter);
        }
    }
    int Count(World& world, const std::string& name) {
        int n = 0;
        // Objects already marked for destruction may still be in the list and must not be counted.
        for (auto& object : world.objects())
            if (!object->destroying() && object->name() == name) ++n;
        return n;
    }
};

}  // namespace

TEST_F(Respawn, WithTheDefaultTimesTheBodyIsGoneAt30AndBackFullAt40) {
    GameObject* stag = SpawnOnServer("Stag");
    auto* respawn = stag->GetComponent<OnDeathRespawn>();
    auto* health = stag->GetComponent<Health>();
    auto* hydration = stag->GetComponent<Hydration>();
    int disappeared = 0, respawned = 0;
    respawn->onDeathTimeElapsed.AddListener([&] { ++disappeared; });
    respawn->onRespawn.AddListener([&] { ++respawned; });
    ASSERT_TRUE(net.StepUntil([&] { return SeenByClient(stag); }));

    // Lowered so that the refill after the return can be seen; a full value would pass the last
    // check without one.
    hydration->SetCurrent(10);
    health->SetCurrent(0);
    // No step has run since the health reached zero, so this is the exact moment of death.
    const double death = net.serverWorld().time();
    // Health goes above zero first, so that the next line is a new drop to zero and not a repeated
    // value.
    health->SetCurrent(5);
    health->SetCurrent(0);  // a second death while the first runs changes nothing

    // One quarter step before the 30 seconds are over, nothing may have happened yet.
    RunUntil(death, 29.75);
    EXPECT_TRUE(SeenByClient(stag));
    EXPECT_TRUE(respawn->collider->enabled());
    EXPECT_EQ(disappeared, 0);
    RunUntil(death, 30.25);
    EXPECT_EQ(disappeared, 1);
    // The stag is hidden and not destroyed, which is why the pointers taken at the start stay
    // usable through the whole cycle.
    EXPECT_TRUE(stag->GetComponent<NetworkProximityGridChecker>()->forceHidden);
    EXPECT_FALSE(respawn->collider->enabled());
    EXPECT_FALSE(SeenByClient(stag)) << "every client dropped it";

    // The return is counted from the disappearance, 30 + 10 seconds after the death, so at 39.75
    // the body is still gone.
    RunUntil(death, 39.75);
    EXPECT_EQ(respawned, 0);
    EXPECT_FALSE(SeenByClient(stag));
    // Two steps past the 40 seconds leave room for the spawn to reach the client.
    RunUntil(death, 40.5);
    EXPECT_EQ(respawned, 1);
    EXPECT_EQ(disappeared, 1);
    EXPECT_TRUE(respawn->collider->enabled());
    EXPECT_EQ(health->current(), health->max());
    EXPECT_EQ(hydration->current(), hydration->max());
    EXPECT_TRUE(SeenByClient(stag));
    EXPECT_FALSE(respawn->dead());
}

TEST_F(Respawn, OnAClientTheStepsOnlyWarn) {
    GameObject* stag = SpawnOnServer("Stag");
    ASSERT_TRUE(net.StepUntil([&] { return SeenByClient(stag); }));
    auto* copy = net.OnClient<OnDeathRespawn>(0, stag->GetComponent<NetworkIdentity>()->netId());
    ASSERT_NE(copy, nullptr);
    // Called directly on the client's copy: the collider stays on and a warning is the one visible
    // result.
    copy->Disappear();
    EXPECT_TRUE(copy->collider->enabled());
    EXPECT_TRUE(net.clientLog(0).ContainsFragment(LogLevel::Warning, "Disappear is server-only"));
}

// The shipped tree, felled by damage on the server: wood drops around it,
// the stump vanishes, and the tree grows back whole.
TEST_F(Respawn, AFelledTreeDropsWoodAndGrowsBack) {
    GameObject* tree = SpawnOnServer("Tree", {5, 0, 5});
    auto* harvestable = tree->GetComponent<Harvestable>();
    auto* respawn = tree->GetComponent<OnDeathRespawn>();
    ASSERT_NE(harvestable, nullptr);
    ASSERT_NE(respawn, nullptr);
    ASSERT_TRUE(net.StepUntil([&] { return SeenByClient(tree); }));
    // A fixed seed, set before the tree is felled, makes the random drops the same in each run.
    net.serverWorld().random().Seed(7);

    // Four blows of 25 add up to 100, which has to empty the tree's health exactly by the last
    // one, as the next check confirms.
    for (int chop = 0; chop < 4; ++chop)
        harvestable->combat->DealDamageAt(*harvestable, 25, {5, 1, 4}, {0, 0, 1},
                                          harvestable->collider);
    ASSERT_EQ(harvestable->health->current(), 0);
    net.Step();
    const int wood = Count(net.serverWorld(), "PickupWood");
    EXPECT_GE(wood, 1) << "the sure entry always drops";
    EXPECT_LE(wood, 3);
    ASSERT_TRUE(net.StepUntil([&] { return Count(net.clientWorld(0), "PickupWood") == wood; }));

    // Read after the waits above, so a little later than the death itself; the two waits below
    // overshoot their moments by that and by half a second.
    const double felled = net.serverWorld().time();
    RunUntil(felled, respawn->deathTime + 0.5);
    EXPECT_FALSE(SeenByClient(tree));
    EXPECT_FALSE(harvestable->collider->enabled()) << "nothing to walk into";
    // The tree's own times are used, so the test holds when the shipped values change.
    RunUntil(felled, respawn->deathTime + respawn->respawnTime + 0.5);
    EXPECT_TRUE(SeenByClient(tree));
    EXPECT_EQ(harvestable->health->current(), harvestable->health->max());
    EXPECT_EQ(Count(net.serverWorld(), "PickupWood"), wood) << "the drops stay where they fell";
}
