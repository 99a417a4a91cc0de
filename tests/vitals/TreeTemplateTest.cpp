/*
 * Spawns the shipped tree on a server without clients and checks it in two steps: its component
 * links must point to its own parts, and repeated chops must empty its health once.
 */
#include <gtest/gtest.h>

#include "VitalsSession.h"
#include "VitalsTemplates.h"
#include "platform/physics/CapsuleCollider.h"
#include "vitals/Combat.h"
#include "vitals/Harvestable.h"
#include "vitals/Health.h"

using namespace kestrow;
using namespace kestrow::testing;

// The shipped tree, as the levels place it: a harvestable entity to chop.
TEST(TreeTemplate, IsAHarvestableWiredToItsHealthCombatAndTrunk) {
    VitalsSession session;
    World& world = session.serverWorld();
    GameObject* tree = world.Instantiate("Tree", {4, 0, 0});
    ASSERT_NE(tree, nullptr);
    for (const std::string& error : session.serverLog().Texts(LogLevel::Error))
        EXPECT_NE(error.find("no component type \"MeshShape\""), std::string::npos)
            << error << " (drawing is not linked here; nothing else may fail)";
    auto* harvestable = tree->GetComponent<Harvestable>();
    ASSERT_NE(harvestable, nullptr);
    EXPECT_EQ(harvestable->health, tree->GetComponent<Health>());
    EXPECT_EQ(harvestable->combat, tree->GetComponent<Combat>());
    EXPECT_EQ(harvestable->collider, tree->GetComponent<CapsuleCollider>());
    // The link runs both ways: the harvestable holds its combat, and that combat names the
    // harvestable as the entity it belongs to.
    EXPECT_EQ(harvestable->combat->entity, harvestable);
}

TEST(TreeTemplate, LosesHealthToEveryChopUntilItGivesOut) {
    VitalsSession session;
    Combat* axe = session.Spawn(SurvivorTemplate())->GetComponent<Combat>();
    GameObject* tree = session.serverWorld().Instantiate("Tree", {4, 0, 0});
    ASSERT_TRUE(session.server->Spawn(*tree));
    auto* harvestable = tree->GetComponent<Harvestable>();
    int felled = 0;
    harvestable->health->onEmpty.AddListener([&] { ++felled; });
    EXPECT_EQ(harvestable->health->current(), 100);
    // At a full 25 per chop, four of them take 100 to 0. The fifth hits a tree that is already
    // empty, so health must stay at 0 and onEmpty must not be raised again.
    for (int chop = 0; chop < 5; ++chop)
        axe->DealDamageAt(*harvestable, 25, {4, 1, 0}, {-1, 0, 0}, harvestable->collider);
    EXPECT_EQ(harvestable->health->current(), 0);
    EXPECT_EQ(felled, 1);
}
