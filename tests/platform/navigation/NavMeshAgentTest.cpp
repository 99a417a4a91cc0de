/*
 * Moves NavMeshAgents over the walled floor of NavigationScene and checks their paths, speed,
 * stopping distance, warping and free velocity, and what happens off the mesh or after a rebuild.
 * SetUp spawns a wolf and steps one frame, so tests begin with it standing on the mesh.
 * SetDestination only leaves a path pending and the next step computes it, so a step has to come
 * before any check of the path.
 */
#include <gtest/gtest.h>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationScene.h"

namespace kestrow {

namespace {

struct Agents : NavigationScene {
    GameObject* wolf = nullptr;
    NavMeshAgent* agent = nullptr;
    void SetUp() override {
        NavigationScene::SetUp();
        // Spawned at y 0.3, outside the 0.25 tolerance of the first test, so that an agent which
        // is not put down on the mesh is noticed.
        wolf = Spawn(R"({"name": "Wolf", "layer": 10, "position": [0, 0.3, -8],
            "components": [{"type": "NavMeshAgent", "speed": 5, "acceleration": 20}]})");
        agent = wolf->GetComponent<NavMeshAgent>();
        world.Step(0.02f);
    }
    Vector3 position() const { return wolf->transform().position(); }
    // Frames until the agent stops or `seconds` pass; fails if it ever enters the wall.
    void RunUntilStill(double seconds) {
        for (double t = 0; t < seconds; t += 0.02) {
            world.Step(0.02f);
            Vector3 p = position();
            // A fatal assert returns from this helper only; the test that called it carries on.
            ASSERT_FALSE(p.x < 9 && std::abs(p.z) < 0.5f) << "inside the wall at " << p.x;
            // All three are needed: a new destination has no path until the next update, and an
            // agent whose path has ended may still be slowing down.
            if (!agent->pathPending() && !agent->hasPath() && agent->velocity() == Vector3(0))
                return;
        }
    }
};

}  // namespace

TEST_F(Agents, StandsOnTheMeshAndWalksAroundTheWallToItsDestination) {
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(position().y, 0, 0.25f) << "put down on the mesh";
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0);

    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->pathPending()) << "computed in the agent's next update";
    EXPECT_EQ(agent->destination(), goal);
    world.Step(0.02f);
    EXPECT_FALSE(agent->pathPending());
    ASSERT_TRUE(agent->hasPath());
    // The straight line is 16 m, but each half of the way round the wall's end at x 9 is about 12
    // m. More than 18 shows that the distance is measured along the path.
    EXPECT_GT(agent->remainingDistance(), 18);
    EXPECT_GT(glm::length(agent->velocity()), 0);

    RunUntilStill(20);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vector3(0));
    EXPECT_EQ(agent->remainingDistance(), 0);
    EXPECT_LT(glm::distance(position(), goal), 0.3f);
}

TEST_F(Agents, KeepsToItsSpeedAndStopsAtTheStoppingDistance) {
    agent->speed = 2;
    agent->stoppingDistance = 3;
    Vector3 target = start + Vector3(8, 0, 0);
    agent->SetDestination(target);
    world.Advance(1.0);
    // Speed 2 allows at most 2 m in a second. Reaching it takes 2 / 20 = 0.1 s and costs about 0.1
    // m, which leaves room above the lower bound.
    EXPECT_LE(glm::distance(position(), start), 2.0f + 1e-3);
    EXPECT_GT(glm::distance(position(), start), 1.5f);
    RunUntilStill(10);
    float left = glm::distance(position(), target);
    EXPECT_LE(left, 3.05f);
    EXPECT_GT(left, 2.5f);
}

TEST_F(Agents, WarpPlacesItOnTheMeshAndEndsThePath) {
    agent->SetDestination(goal);
    world.Step(0.02f);
    // The point is 1 m above the floor, and the agent ends on the mesh below it with its path and
    // velocity cleared.
    ASSERT_TRUE(agent->Warp({5, 1, 5}));
    EXPECT_NEAR(position().x, 5, 1e-3);
    EXPECT_NEAR(position().y, 0, 0.25f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vector3(0));

    EXPECT_FALSE(agent->Warp({50, 0, 50})) << "far off the mesh";
    EXPECT_NEAR(position().x, 5, 1e-3) << "and it stays where it was";
}

TEST_F(Agents, AVelocityMovesAPathlessAgentUntilItDiesDown) {
    agent->SetVelocity({2, 0, 0});
    world.Step(0.02f);
    // One step at 2 m/s covers 0.04 m, or 0.032 m if the slowdown of 20 * 0.02 = 0.4 is applied
    // first; both exceed 0.03.
    EXPECT_GT(position().x, 0.03f);
    world.Advance(1.0);
    EXPECT_EQ(agent->velocity(), Vector3(0)) << "slowed by its acceleration";
    float stoppedAt = position().x;
    world.Advance(0.5);
    EXPECT_EQ(position().x, stoppedAt);

    // Slowing from 30 by 20 per second, it would cover about 20 m in that second, far beyond the
    // wall 7.5 m ahead, so only the mesh edge can hold it back.
    agent->SetVelocity({0, 0, 30});
    world.Advance(1.0);
    EXPECT_LT(position().z, -0.5f) << "slides along the wall, never through it";
}

TEST_F(Agents, AnAgentOffTheMeshTakesNoDestination) {
    GameObject* bird = Spawn(R"({"name": "Bird", "position": [0, 20, 0],
        "components": [{"type": "NavMeshAgent"}]})");
    world.Step(0.02f);
    auto* flying = bird->GetComponent<NavMeshAgent>();
    EXPECT_FALSE(flying->isOnNavMesh());
    EXPECT_FALSE(flying->SetDestination(goal));
    EXPECT_FALSE(flying->pathPending());

    // The wolf is on the mesh and has a computed path, which ResetPath drops without leaving
    // another pending.
    agent->SetDestination(goal);
    world.Step(0.02f);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
}

TEST_F(Agents, ANewMeshIsPickedUpWithoutLosingTheAgent) {
    Box("Shed", {5, 1, -5}, {2, 2, 2});
    ASSERT_TRUE(navigation.Rebuild());
    EXPECT_FALSE(agent->isOnNavMesh()) << "its polygon belongs to the old mesh";
    // Accepted although the agent is not on the new mesh yet, unlike the bird that never was on
    // one. The next step places it again and computes the path.
    ASSERT_TRUE(agent->SetDestination(goal));
    world.Step(0.02f);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->hasPath());
}

}  // namespace kestrow
