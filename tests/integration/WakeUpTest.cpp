// A level's wake-up trigger on a dedicated server: walking into the den wakes
// its pack, the wolves are spawned for the clients near it, once.
#include <gtest/gtest.h>

#include "campaign/WakeUpTrigger.h"
#include "level/MonsterSession.h"

namespace kestrow::testing {
namespace {

// The floor and a den as the level generator writes one.
void AddFloorAndDen(World& world) {
    AddNavigableFloor(world);
    world.InstantiateDefinition(nlohmann::json::parse(R"({
        "name": "Den 5", "layer": 2, "position": [20, 0, 0],
        "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [14, 6, 14], "center": [0, 3, 0]},
            {"type": "zombieprosni", "zliemobi": "@Pack", "spawnTemplate": "Wolf"}],
        "children": [{"name": "Pack", "active": false, "children": [
            {"name": "Wolf 5", "position": [5, 0, 5]}, {"name": "Wolf 6", "position": [-5, 0, 5]}]}]
    })"));
    PhysicsWorld::Of(world).SyncTransforms();
}

TEST(WakeUp, EnteringTheDenWakesItsPackForTheClientsOnceAndForAll) {
    MonsterSession session(1, AddFloorAndDen);
    ASSERT_TRUE(session.Start());
    session.Place(0, {-20, 0, 0});
    auto* den = session.serverWorld().Find("Den 5")->GetComponent<WakeUpTrigger>();
    ASSERT_NE(den, nullptr);
    EXPECT_TRUE(den->woken().empty()) << "asleep until someone comes";

    session.Place(0, {20, 0, -2});
    session.StepFor(0.5);
    ASSERT_EQ(den->woken().size(), 2u);
    EXPECT_TRUE(den->sleepers->activeSelf());
    GameObject* wolf = den->woken()[0].get();
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->name(), "Wolf 5");
    EXPECT_LT(math::Distance(wolf->transform().position(), Vector3(25, 0, 5)), 0.5f);
    EXPECT_TRUE(session.StepUntil(
        [&] { return session.clientCopy<Monster>(0, wolf->GetComponent<Monster>()) != nullptr; },
        60));

    // Out and in again: the group stays on and nobody is spawned twice.
    session.Place(0, {-20, 0, 0});
    session.Place(0, {20, 0, -2});
    session.StepFor(0.5);
    EXPECT_TRUE(den->sleepers->activeSelf());
    EXPECT_EQ(den->woken().size(), 2u);
    EXPECT_EQ(session.serverWorld().FindObjectsOfType<Monster>().size(), 2u);
}

}  // namespace
}  // namespace kestrow::testing
