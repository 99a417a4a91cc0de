// The controller leaves out sweeps whose answer it already has. Whatever it
// leaves out, a walk over steps, slopes and ledges must end the same as with
// every sweep made, step by step, grounded flag included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrow {

namespace {

struct Block {
    Vector3 position;
    Vector3 size;
    Vector3 euler{0, 0, 0};
};

struct Course {
    std::string name;
    std::vector<Block> blocks;
    Vector3 start;
    Vector3 perStep;
    int steps;
};

struct Trace {
    std::vector<Vector3> positions;
    std::vector<bool> grounded;
    uint64_t sweeps = 0;
};

// One world per walk, so that the two ways of moving meet the same level.
struct Walker {
    World world{{.name = "sweeps"}};
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    CharacterController* cc = nullptr;

    Walker(const Course& course, bool thrifty) {
        Add({{0, -0.5f, 0}, {60, 1, 60}});
        for (const Block& b : course.blocks)
            Add(b);
        GameObject* player = world.InstantiateDefinition(nlohmann::json::parse(R"({
            "name": "Player", "layer": 9,
            "components": [{"type": "CharacterController", "radius": 0.5, "height": 2,
                            "center": [0, 1, 0], "stepOffset": 0.3, "slopeLimit": 45}]})"));
        player->transform().SetPosition(course.start);
        cc = player->GetComponent<CharacterController>();
        cc->thriftySweeps = thrifty;
        physics.SyncTransforms();
        world.Step(0.02f);
    }
    void Add(const Block& b) {
        nlohmann::json d = {
            {"name", "Block"},
            {"position", {b.position.x, b.position.y, b.position.z}},
            {"rotation", {b.euler.x, b.euler.y, b.euler.z}},
            {"components", {{{"type", "BoxCollider"}, {"size", {b.size.x, b.size.y, b.size.z}}}}}};
        world.InstantiateDefinition(d);
    }
    Trace Walk(const Course& course) {
        Trace trace;
        for (int i = 0; i < course.steps; ++i) {
            cc->Move(course.perStep + Vector3(0, cc->isGrounded() ? 0 : -0.2f, 0));
            trace.positions.push_back(cc->transform().position());
            trace.grounded.push_back(cc->isGrounded());
            world.Step(0.02f);
        }
        trace.sweeps = cc->sweepCount();
        return trace;
    }
};

const std::vector<Course>& Courses() {
    static const std::vector<Course> courses = {
        {"flat", {}, {0, 0.05f, 0}, {0.07f, 0, 0.07f}, 60},
        {"low step", {{{0, 0.1f, 3}, {4, 0.2f, 2}}}, {0, 0.05f, 0}, {0, 0, 0.1f}, 30},
        {"step just under the offset",
         {{{0, 0.145f, 3}, {4, 0.29f, 2}}},
         {0, 0.05f, 0},
         {0, 0, 0.1f},
         30},
        {"step too high", {{{0, 0.2f, 3}, {4, 0.4f, 2}}}, {0, 0.05f, 0}, {0, 0, 0.1f}, 40},
        // A platform 1 m up, walked off its edge at z 2: a fall, then the floor.
        {"ledge", {{{0, 0.5f, -1}, {4, 1, 6}}}, {0, 1.05f, 0}, {0, 0, 0.1f}, 50},
        // A step 0.25 m down from a platform: walked down without leaving the ground.
        {"step down", {{{0, 0.125f, -1}, {4, 0.25f, 6}}}, {0, 0.3f, 0}, {0, 0, 0.1f}, 40},
        // A 20 degree ramp rising towards +z, walked up and over.
        {"gentle slope up", {{{0, 0, 6}, {4, 1, 8}, {-20, 0, 0}}}, {0, 0.05f, 0}, {0, 0, 0.1f}, 80},
        {"gentle slope down",
         {{{0, 0, 6}, {4, 1, 8}, {-20, 0, 0}}},
         {0, 1.8f, 8},
         {0, 0, -0.1f},
         80},
        {"steep slope", {{{0, 0, 6}, {4, 1, 8}, {-60, 0, 0}}}, {0, 0.05f, 0}, {0, 0, 0.1f}, 60},
        {"wall", {{{0, 1, 2}, {20, 2, 0.5f}}}, {0, 0.05f, 0}, {0.05f, 0, 0.05f}, 60},
    };
    return courses;
}

}  // namespace

TEST(ControllerSweeps, EveryWalkEndsAsWithEverySweepMade) {
    for (const Course& course : Courses()) {
        Walker full(course, false), thrifty(course, true);
        const Trace a = full.Walk(course), b = thrifty.Walk(course);
        ASSERT_EQ(a.positions.size(), b.positions.size());
        for (size_t i = 0; i < a.positions.size(); ++i) {
            // Rolling over an edge the two landings may differ within the skin.
            ASSERT_NEAR(math::Distance(a.positions[i], b.positions[i]), 0, full.cc->skinWidth)
                << course.name << " step " << i;
            ASSERT_EQ(a.grounded[i], b.grounded[i]) << course.name << " step " << i;
        }
    }
}

// Where the walk went is pinned too, so that both ways cannot drift off together.
TEST(ControllerSweeps, TheWalksGoWhereAWalkerExpects) {
    struct Expect {
        const char* course;
        float y;
        float minZ;
        float maxZ;
        bool grounded;
    };
    for (Expect e : {Expect{"low step", 0.2f, 2.5f, 3.5f, true},
                     Expect{"step just under the offset", 0.29f, 2.5f, 3.5f, true},
                     Expect{"step too high", 0, 0, 1.51f, true}, Expect{"ledge", 0, 3, 6, true},
                     Expect{"step down", 0, 3, 5, true}, Expect{"steep slope", 0, 0, 5.3f, true}}) {
        const Course* course = nullptr;
        for (const Course& c : Courses())
            if (c.name == e.course) course = &c;
        ASSERT_NE(course, nullptr) << e.course;
        Walker walker(*course, true);
        const Trace t = walker.Walk(*course);
        EXPECT_NEAR(t.positions.back().y, e.y, 0.05f) << e.course;
        EXPECT_GE(t.positions.back().z, e.minZ) << e.course;
        EXPECT_LE(t.positions.back().z, e.maxZ) << e.course;
        EXPECT_EQ(t.grounded.back(), e.grounded) << e.course;
    }
    // Off the ledge the walker is airborne for a while before it lands.
    const Course& ledge = Courses()[4];
    Walker walker(ledge, true);
    const Trace t = walker.Walk(ledge);
    EXPECT_NE(std::find(t.grounded.begin(), t.grounded.end(), false), t.grounded.end());
}

TEST(ControllerSweeps, FlatGroundCostsASweepSideOnAndOneDown) {
    const Course& flat = Courses()[0];
    Walker walker(flat, true);
    walker.Walk(flat);
    const uint64_t before = walker.cc->sweepCount();
    walker.Walk(flat);
    EXPECT_EQ(walker.cc->sweepCount() - before, 2u * static_cast<uint64_t>(flat.steps));
}

// A replayed copy ends a skin above the ground and probes one skin lower: the
// move's own sweep down already saw that ground.
TEST(ControllerSweeps, AProbeStraightAfterAMoveNeedsNoSweep) {
    for (bool thrifty : {false, true}) {
        Walker walker(Courses()[0], thrifty);
        CharacterController& cc = *walker.cc;
        cc.Move({0, -0.2f, 0});
        ASSERT_TRUE(cc.isGrounded());
        cc.Move({0, 1, 0});  // jumped: no ground to snap to
        walker.world.Step(0.02f);
        // Down to a skin and a half above the floor: just out of the move's reach.
        cc.Move({0, -(cc.transform().position().y - cc.skinWidth * 1.5f), 0});
        ASSERT_FALSE(cc.isGrounded()) << thrifty;
        const uint64_t before = cc.sweepCount();
        cc.Move({0, -cc.skinWidth, 0});
        EXPECT_TRUE(cc.isGrounded()) << thrifty;
        EXPECT_NEAR(cc.transform().position().y, cc.skinWidth, 1e-3) << thrifty;
        EXPECT_EQ(cc.sweepCount() - before, thrifty ? 0u : 1u);
    }
}

}  // namespace kestrow
