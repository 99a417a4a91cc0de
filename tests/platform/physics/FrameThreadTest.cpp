/*
 * Checks that operations which change a world, or sync it first, are reported when a worker thread
 * calls them after the world has stepped. The fixture swaps in a handler that records operation
 * names, runs calls on a worker and compares what was heard. Other tests cover reads from workers,
 * a world that has not stepped yet, and the default handler, which ends the program.
 */
#include "platform/engine/FrameThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"

namespace kestrow {

namespace {

std::mutex heardMutex;
// Kept outside the fixture because Record is a free function with no object to reach. It outlives
// each test, so a test clears it before relying on it.
std::vector<std::string> heard;

void Record(std::string_view operation) {
    std::lock_guard lock(heardMutex);
    // Stores a copy, as the view need not stay valid after the call.
    heard.emplace_back(operation);
}

// Puts the recording handler in place: a failed check is heard and the call goes on,
// which is safe here because the frame thread waits for the worker to finish.
struct FrameThreadChecks : PhysicsScene {
    // Stays null when SetUp skips. TearDown still runs after a skip and then leaves the handler
    // alone.
    FrameThread::Handler previous = nullptr;
    GameObject* crate = nullptr;

    void SetUp() override {
#if !(defined(KESTROW_CHECKS) && KESTROW_CHECKS)
        GTEST_SKIP() << "the frame thread is checked only in builds with KESTROW_CHECKS";
#endif
        crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
        Steps(1);  // the test's thread is now the world's frame thread
        previous = FrameThread::SetHandler(&Record);
        heard.clear();
    }
    void TearDown() override {
        if (previous) FrameThread::SetHandler(previous);
    }
    std::vector<std::string> OnWorker(const std::function<void()>& call) {
        std::thread worker(call);
        worker.join();
        std::lock_guard lock(heardMutex);
        // Hands over the names and empties the list, so each call's result holds only its own.
        return std::exchange(heard, {});
    }
};

}  // namespace

TEST_F(FrameThreadChecks, AWorkerThatChangesTheWorldIsCaughtByName) {
    btSphereShape sphere(0.5f);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* expected;
    };
    // Order matters: the handler lets each call go through, so destroying the crate comes last,
    // after the cases that use it.
    const Case cases[] = {
        {"creating an object", [&] { world.CreateObject("Stray"); }, "World::CreateObject"},
        {"adding a component", [&] { crate->AddComponent<BoxCollider>(); },
         "GameObject::AddComponent"},
        {"moving a collider",
         [&] {
             crate->transform().SetPosition({3, 0.5f, 0});
             crate->GetComponent<Collider>()->SyncPose();
         },
         "Collider::SyncPose"},
        {"an overlap test",
         [&] {
             physics.OverlapSphere({0, 0.5f, 0}, 1);
         },
         "PhysicsWorld::Overlap"},
        {"a shape check",
         [&] { physics.CheckShape(sphere, btTransform::getIdentity(), QueryFilter{}); },
         "PhysicsWorld::CheckShape"},
        {"syncing moved colliders", [&] { physics.SyncTransforms(); },
         "PhysicsWorld::SyncTransforms"},
        {"a physics step", [&] { physics.FixedStep(0.02f); }, "PhysicsWorld::FixedStep"},
        {"destroying an object", [&] { world.Destroy(crate); }, "World::Destroy"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = OnWorker(c.call);
        ASSERT_FALSE(found.empty()) << c.what;
        // Only the first name counts, since one operation may run others that are checked as well.
        EXPECT_EQ(found.front(), c.expected) << c.what;
        // Undo on the frame thread what a case left behind.
        Steps(1);
    }
}

TEST_F(FrameThreadChecks, WorkersMayReadWhileTheFrameThreadChangesWhatItLikes) {
    const std::vector<std::string> read = OnWorker([&] {
        RaycastHit hit;
        physics.Raycast({0, 5, 0}, {0, -1, 0}, hit);
        btSphereShape sphere(0.25f);
        physics.ConvexSweep(sphere, {0, 5, 0}, {0, -5, 0}, hit, QueryFilter{});
    });
    EXPECT_TRUE(read.empty());
    // The same kinds of change that are caught on a worker must go unheard on the frame thread.
    world.Destroy(world.CreateObject("Passing"));
    crate->transform().SetPosition({2, 0.5f, 0});
    crate->GetComponent<Collider>()->SyncPose();
    physics.OverlapSphere({0, 0.5f, 0}, 1);
    Steps(1);
    std::lock_guard lock(heardMutex);
    EXPECT_TRUE(heard.empty());
}

TEST(FrameThreadBeforeStepping, AnyThreadMayBuildAWorldThatHasNotSteppedYet) {
    // Does not use the fixture, whose SetUp steps its world and so gives it a frame thread.
    World world({.name = "unstepped"});
    PhysicsWorld::Of(world);
    const FrameThread::Handler previous = FrameThread::SetHandler(&Record);
    heard.clear();
    std::thread builder([&] {
        GameObject* object = world.CreateObject("Built");
        object->AddComponent<BoxCollider>();
    });
    builder.join();
    FrameThread::SetHandler(previous);
    EXPECT_TRUE(heard.empty());
}

#if defined(KESTROW_CHECKS) && KESTROW_CHECKS
TEST(FrameThreadDeathTest, TheDefaultHandlerStopsTheProgramAndSaysWhy) {
    // This style runs the test afresh in a new process instead of continuing from a fork, which
    // suits a statement that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The step makes the child's own thread the frame thread. If the handler returned, the worker
    // would be joined and the statement would end alive, failing the test.
    EXPECT_DEATH(
        {
            World world({.name = "stepped"});
            world.Step(0.02f);
            std::thread worker([&] { world.CreateObject("Stray"); });
            worker.join();
        },
        "World::CreateObject called off the frame thread");
}
#endif

}  // namespace kestrow
