// The server replays its players' moves on worker threads. Whatever the number
// of threads, every player must end where replay on one thread puts it, step
// by step: over a step, against a wall that resets claims through it, and
// through a jump's landing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/MovementWorlds.h"
#include "player/ParallelReplay.h"

#include "platform/engine/WorkerPool.h"
#include "player/PlayerMovement.h"

namespace kestrow::testing {
namespace {

constexpr int kWalkers = 24;
constexpr int kSteps = 150;

struct Replayed {
    std::vector<std::vector<Vector3>> positions;  // per step, per walker
    std::vector<int> rubbered;
    std::vector<bool> grounded;
};

// A server with walkers side by side in a row, each claiming a walk straight
// ahead at 5 m/s: over a low step and into a wall, every fourth one jumping.
// `workers` below 0: no ParallelReplay at all (the client's way).
Replayed Walk(int workers) {
    World world{WorldOptions{.name = "server"}};
    PhysicsWorld::Of(world);
    if (workers >= 0) world.AddService<ParallelReplay>(static_cast<size_t>(workers));
    auto& server = world.AddService<NetworkServer>(world);
    AddFloor(world);
    AddBox(world, "Step", {0, 0.125f, 5}, {60, 0.25f, 2});
    AddBox(world, "Wall", {0, 1.5f, 10}, {60, 3, 0.5f});
    PhysicsWorld::Of(world).SyncTransforms();
    server.Listen(0);
    world.templates().Add("Mover", MoverTemplate());
    std::vector<PlayerMovement*> walkers;
    for (int i = 0; i < kWalkers; ++i) {
        GameObject* o = world.Instantiate("Mover", {-18 + 1.5f * static_cast<float>(i), 0.02f, 0});
        server.Spawn(*o);
        walkers.push_back(o->GetComponent<PlayerMovement>());
    }
    Replayed run;
    for (int step = 0; step < kSteps; ++step) {
        for (int i = 0; i < kWalkers; ++i) {
            PlayerMovement* w = walkers[static_cast<size_t>(i)];
            const float z = 0.1f * static_cast<float>(step);
            const bool jumping = i % 4 == 0 && step % 40 >= 10 && step % 40 < 20;
            const float rise = jumping ? 0.08f * static_cast<float>(step % 40 - 10) : 0;
            const float y = (z > 4 && z < 6 ? 0.27f : 0.02f) + rise;
            w->FixedMove(Move{w->route,
                              jumping ? MoveState::AIRBORNE : MoveState::WALKING,
                              {-18 + 1.5f * static_cast<float>(i), y, z},
                              math::PackAngle(0)});
        }
        world.Step(kStep);
        std::vector<Vector3> now;
        for (PlayerMovement* w : walkers)
            now.push_back(w->transform().position());
        run.positions.push_back(now);
    }
    for (PlayerMovement* w : walkers) {
        run.rubbered.push_back(w->rubbered);
        run.grounded.push_back(w->controller->isGrounded());
    }
    return run;
}

TEST(ParallelReplay, WorkersEndEveryStepWhereOneThreadDoes) {
    const Replayed inline_ = Walk(-1), one = Walk(0);
    for (int workers : {1, 3, 7}) {
        const Replayed many = Walk(workers);
        for (size_t step = 0; step < one.positions.size(); ++step)
            for (size_t i = 0; i < one.positions[step].size(); ++i) {
                ASSERT_EQ(many.positions[step][i], one.positions[step][i])
                    << workers << " workers, step " << step << ", walker " << i;
                ASSERT_EQ(inline_.positions[step][i], one.positions[step][i])
                    << "without the service, step " << step << ", walker " << i;
            }
        EXPECT_EQ(many.rubbered, one.rubbered) << workers;
        EXPECT_EQ(many.grounded, one.grounded) << workers;
    }
    // The walk did what it claims to test: the step was climbed on the way,
    // and the wall stopped the claims that went through it.
    bool climbed = false;
    for (const auto& row : one.positions)
        for (const Vector3& p : row)
            climbed = climbed || (p.z > 4.5f && p.z < 5.5f && p.y > 0.2f);
    EXPECT_TRUE(climbed);
    for (size_t i = 0; i < one.rubbered.size(); ++i) {
        EXPECT_GT(one.rubbered[i], 0) << i;
        EXPECT_LT(one.positions.back()[i].z, 10) << i;
    }
}

TEST(ParallelReplay, DefaultIsTheCoresBesideTheMainThread) {
    const size_t cores = WorkerPool::UsableCores();
    EXPECT_EQ(ParallelReplay::DefaultWorkers(), cores > 1 ? cores - 1 : 0);
    EXPECT_EQ(ParallelReplay(0).workers(), 0u);
    EXPECT_EQ(ParallelReplay(2).workers(), 2u);
}

}  // namespace
}  // namespace kestrow::testing
