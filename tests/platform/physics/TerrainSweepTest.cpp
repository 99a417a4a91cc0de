// Shapes going straight down meet the terrain through our own exact sweep
// instead of Bullet's. Over flat ground, slopes, ridges, cell edges and corners,
// steep and rough ground, the terrain's edge and a box standing on it, the
// answer must be Bullet's: same hit or miss, same collider, distance, point
// and normal within a millimetre or so. A walker on level 1 must go where it
// goes with Bullet's sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <nlohmann/json.hpp>

#include "PhysicsScene.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/HeightfieldSweep.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"

namespace kestrow {

namespace {

constexpr int kResolution = 21;  // 2 m cells over 40 m
constexpr float kSpacing = 2;
constexpr float kCorner = -20;

// Bands along z, each a kind of ground: flat, a slope along x, a ridge, a
// steep wall and rough ground that changes at every sample.
float SampleHeight(int i, int j) {
    if (j < 5) return 1;
    if (j < 10) return 0.4f * static_cast<float>(i);
    if (j < 14) return 3 - std::abs(static_cast<float>(i - 10)) * 0.5f;
    if (j < 17) return i < 10 ? 0 : 2.5f * static_cast<float>(i - 10);
    return 1.5f * std::sin(static_cast<float>(i) * 1.7f) * std::cos(static_cast<float>(j) * 2.3f);
}

float X(float i) {
    return kCorner + i * kSpacing;
}

struct Case {
    std::string name;
    float x, z;
    float above;              // of the shape's bottom over the highest sample near it
    float length;             // of the sweep
    bool capsule;             // else a sphere
    bool answered;            // by our sweep rather than left to Bullet
    bool overGround = false;  // `above` counts from the ground right below
};

struct TerrainSweep : PhysicsScene {
    TerrainCollider* terrain = nullptr;
    btCapsuleShape capsule{0.5f, 1.0f};
    btSphereShape sphere{0.4f};

    TerrainSweep() {
        nlohmann::json heights = nlohmann::json::array();
        for (int j = 0; j < kResolution; ++j)
            for (int i = 0; i < kResolution; ++i)
                heights.push_back(SampleHeight(i, j));
        nlohmann::json d = {{"name", "Ground"},
                            {"position", {kCorner, 0, kCorner}},
                            {"components",
                             {{{"type", "TerrainCollider"},
                               {"size", {40, 1, 40}},
                               {"resolution", kResolution},
                               {"heights", heights}}}}};
        terrain = Spawn(d.dump())->GetComponent<TerrainCollider>();
        // A crate standing on the flat band, its top at 2.
        Box("Crate", {X(3), 1.5f, X(1)}, {2, 1, 2});
    }
    // The highest sample within a metre of (x, z): where "above" counts from.
    float Highest(float x, float z) const {
        float top = -100;
        for (int j = 0; j < kResolution; ++j)
            for (int i = 0; i < kResolution; ++i)
                if (std::abs(X(static_cast<float>(i)) - x) <= 3 &&
                    std::abs(X(static_cast<float>(j)) - z) <= 3)
                    top = std::max(top, SampleHeight(i, j));
        return top;
    }
    Vector3 Start(const Case& c) const {
        const float bottom = c.capsule ? 1.0f : 0.4f;  // the centre over the shape's lowest point
        const float base = c.overGround ? terrain->HeightAt(c.x, c.z) : Highest(c.x, c.z);
        return {c.x, base + c.above + bottom, c.z};
    }
    bool Sweep(const Case& c, bool exact, RaycastHit& hit) {
        physics.exactTerrainSweeps = exact;
        const Vector3 from = Start(c);
        const btConvexShape& shape = c.capsule ? static_cast<btConvexShape&>(capsule) : sphere;
        return physics.ConvexSweep(shape, from, from - Vector3(0, c.length, 0), hit, {});
    }
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"flat, mid cell", X(5.3f), X(2.4f), 0.3f, 2, true, true},
        {"flat, on a cell edge", X(6), X(2.5f), 0.3f, 2, true, true},
        {"flat, on a cell corner", X(6), X(3), 0.02f, 1, true, true},
        {"flat, a sphere", X(7.7f), X(1.2f), 0.5f, 2, false, true},
        {"flat, too short to reach", X(7.7f), X(1.2f), 0.5f, 0.3f, true, true},
        {"slope, mid cell", X(8.4f), X(7.3f), 0.2f, 4, true, true},
        {"slope, on the split", X(8.5f), X(7.5f), 0.2f, 4, true, true},
        {"slope foot, the crease", X(0), X(7.2f), 0.1f, 4, true, true},
        {"between flat and slope bands", X(13.2f), X(5), 0.1f, 4, true, true},
        {"ridge top", X(10), X(11.5f), 0.05f, 3, true, true},
        {"ridge, off the top", X(10.6f), X(12.2f), 0.05f, 3, true, true},
        {"ridge end", X(9.4f), X(14), 0.05f, 6, true, true},
        {"foot of the wall", X(10.1f), X(15.5f), 0.05f, 3, true, true},
        {"on the wall", X(11.3f), X(15.5f), 0.05f, 3, true, true},
        {"wall top corner", X(12), X(16), 0.02f, 8, false, true},
        {"rough, a peak", X(12.9f), X(18.3f), 0.1f, 5, true, true},
        {"rough, a pit", X(4.2f), X(19.1f), 0.1f, 5, true, true},
        {"beyond the far edge", X(20.15f), X(2.2f), 0.1f, 3, true, true},
        {"off the terrain", X(23), X(2.2f), 0.1f, 3, true, true},
        {"over the corner of the terrain", X(-0.15f), X(-0.15f), 0.1f, 3, false, true},
        {"onto the crate", X(3.2f), X(1.1f), 1.5f, 3, true, true},
        {"over the crate's edge", X(3.5f) + 0.3f, X(1.2f), 1.5f, 3, true, true},
        // Lower than the footprint's highest corner, yet clear of the ground.
        {"low over the slope", X(8.4f), X(7.3f), 0.1f, 3, true, true, true},
        {"low over the ridge's side", X(11.3f), X(12), 0.2f, 3, true, true, true},
        {"low over the wall", X(11.3f), X(15.5f), 0.5f, 3, true, true, true},
        // Left to Bullet: the capsule starts in or on the ground.
        {"starting inside the ridge", X(10), X(11.5f), -0.6f, 3, true, false},
        {"starting on the ground", X(5.3f), X(2.4f), 0.0005f, 1, true, false},
        {"beside the edge, below its top", X(20.15f), X(8), -2, 3, true, false},
        {"far out", 1e9f, -1e9f, 0.1f, 3, true, false},
    };
    // Rough ground at many spots, cell edges and corners among them.
    for (int k = 0; k < 40; ++k) {
        const float i = 1 + static_cast<float>(k % 8) * 2.25f;
        const float j = 17.1f + static_cast<float>(k / 8) * 0.5f;
        cases.push_back({"rough " + std::to_string(k), X(i), X(j),
                         0.01f + 0.01f * static_cast<float>(k % 5), 6, k % 3 != 0, true});
    }
    return cases;
}

}  // namespace

TEST_F(TerrainSweep, GoingDownMeetsTheGroundAsBulletSweepsIt) {
    for (const Case& c : Cases()) {
        RaycastHit bullet, exact;
        const bool bulletHit = Sweep(c, false, bullet);
        const bool exactHit = Sweep(c, true, exact);
        ASSERT_EQ(exactHit, bulletHit) << c.name;
        if (!bulletHit) continue;
        EXPECT_EQ(exact.collider, bullet.collider) << c.name;
        EXPECT_NEAR(exact.distance, bullet.distance, 2e-3f) << c.name;
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(exact.point[a], bullet.point[a], 5e-3f) << c.name << " point " << a;
            EXPECT_NEAR(exact.normal[a], bullet.normal[a], 2e-2f) << c.name << " normal " << a;
        }
    }
}

// Unless our sweep really answers, the comparison above shows nothing.
TEST_F(TerrainSweep, AnswersWhereverTheShapeStartsClearOfTheGround) {
    for (const Case& c : Cases()) {
        const Vector3 from = Start(c);
        const float radius = c.capsule ? capsule.getRadius() : sphere.getRadius();
        const float halfHeight = c.capsule ? capsule.getHalfHeight() : 0;
        HeightfieldSweep::Touches touches;
        EXPECT_EQ(HeightfieldSweep::SphereDown(*terrain, {from.x, from.y - halfHeight, from.z},
                                               radius, c.length, touches),
                  c.answered)
            << c.name;
    }
}

// The ground just under the start is met at once; the crate standing on the
// terrain is met before the terrain under it.
TEST_F(TerrainSweep, NearestOfTerrainAndBoxesWins) {
    RaycastHit hit;
    ASSERT_TRUE(
        physics.ConvexSweep(capsule, {X(3.2f), 4, X(1.1f)}, {X(3.2f), -1, X(1.1f)}, hit, {}));
    EXPECT_EQ(hit.collider->gameObject().name(), "Crate");
    EXPECT_NEAR(hit.distance, 1, 1e-3f);
    EXPECT_NEAR(hit.point.y, 2, 1e-3f);
    ASSERT_TRUE(
        physics.ConvexSweep(capsule, {X(7.2f), 3, X(1.1f)}, {X(7.2f), -1, X(1.1f)}, hit, {}));
    EXPECT_EQ(hit.collider, terrain);
    EXPECT_NEAR(hit.distance, 1, 1e-4f) << "the flat band is 1 m up, the capsule's bottom 2 m";
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
}

// Scale and origin: a terrain stretched unevenly, raised and with a vertical
// scale of its own meets sweeps where Bullet's does; a turned one is left to Bullet.
TEST_F(TerrainSweep, ScaledTerrainsAgreeAndTurnedOnesAreLeftToBullet) {
    auto* stretched = Spawn(R"({"name": "Stretched", "position": [100, 5, 100],
        "scale": [1.5, 2, 0.75],
        "components": [{"type": "TerrainCollider", "size": [30, 1.3, 30], "resolution": 16,
                        "hills": [[15, 15, 8, 3], [5, 22, 4, -1.5]]}]})")
                          ->GetComponent<TerrainCollider>();
    auto* turned = Spawn(R"({"name": "Turned", "position": [-100, 0, 100], "rotation": [0, 30, 0],
        "components": [{"type": "TerrainCollider", "size": [30, 1, 30], "resolution": 16,
                        "hills": [[15, 15, 8, 3]]}]})")
                       ->GetComponent<TerrainCollider>();
    for (TerrainCollider* t : {stretched, turned}) {
        const Bounds box = t->bounds();
        int hits = 0;
        for (int k = 0; k < 81; ++k) {
            const float u = (static_cast<float>(k % 9) + 0.37f) / 9.2f;
            const float v = (static_cast<float>(k / 9) + 0.61f) / 9.4f;
            const Vector3 from(box.min.x + u * (box.max.x - box.min.x), box.max.y + 1.6f,
                               box.min.z + v * (box.max.z - box.min.z));
            const Vector3 to = from - Vector3(0, box.max.y - box.min.y + 2, 0);
            RaycastHit bullet, exact;
            physics.exactTerrainSweeps = false;
            const bool bulletHit = physics.ConvexSweep(capsule, from, to, bullet, {});
            physics.exactTerrainSweeps = true;
            const bool exactHit = physics.ConvexSweep(capsule, from, to, exact, {});
            ASSERT_EQ(exactHit, bulletHit) << t->gameObject().name() << " " << k;
            if (!bulletHit) continue;
            ++hits;
            EXPECT_EQ(exact.collider, t) << k;
            EXPECT_NEAR(exact.distance, bullet.distance, 2e-3f) << t->gameObject().name() << k;
            EXPECT_NEAR(glm::dot(exact.normal, bullet.normal), 1, 1e-3f) << k;
            HeightfieldSweep::Touches touches;
            const btVector3 foot(from.x, from.y - capsule.getHalfHeight(), from.z);
            EXPECT_EQ(HeightfieldSweep::SphereDown(*t, foot, capsule.getRadius(),
                                                   glm::length(to - from), touches),
                      t == stretched)
                << k;
        }
        EXPECT_GT(hits, 30) << t->gameObject().name();
    }
}

// The server replays moves on worker threads, all sweeping the same ground at
// once: each thread must get what one thread alone gets, to the bit.
TEST_F(TerrainSweep, ThreadsSweepingAtOnceGetTheAnswersOfOne) {
    constexpr int kThreads = 4, kSweeps = 300;
    auto from = [](int k) {
        return Vector3(-19 + 38 * std::fmod(static_cast<float>(k) * 0.618f, 1.0f), 12,
                       -19 + 38 * std::fmod(static_cast<float>(k) * 0.377f, 1.0f));
    };
    auto sweepAll = [&](std::vector<RaycastHit>& hits) {
        for (int k = 0; k < kSweeps; ++k)
            physics.ConvexSweep(capsule, from(k), from(k) - Vector3(0, 20, 0), hits[k], {});
    };
    std::vector<RaycastHit> alone(kSweeps);
    sweepAll(alone);
    std::vector<std::vector<RaycastHit>> together(kThreads, std::vector<RaycastHit>(kSweeps));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { sweepAll(together[t]); });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kSweeps; ++k) {
            ASSERT_EQ(together[t][k].point, alone[k].point) << t << " " << k;
            ASSERT_EQ(together[t][k].normal, alone[k].normal) << t << " " << k;
            ASSERT_EQ(together[t][k].distance, alone[k].distance) << t << " " << k;
            ASSERT_EQ(together[t][k].collider, alone[k].collider) << t << " " << k;
        }
    EXPECT_EQ(alone[0].collider, terrain);
}

namespace {

// A player on level 1: every sweep made and made by Bullet, or as the game
// moves (known answers left out, the ground below swept exactly).
struct LevelWalker {
    World world{{.name = "terrain walk"}};
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    CharacterController* cc = nullptr;

    LevelWalker(bool asTheGameMoves, Vector3 start) {
        physics.exactTerrainSweeps = asTheGameMoves;
        LogCapture quiet(world.log());  // the game's own components are not linked here
        EXPECT_TRUE(world.scenes().Load(1));
        world.Step(0.02f);
        auto* terrain = world.FindObjectOfType<TerrainCollider>();
        EXPECT_NE(terrain, nullptr);
        GameObject* player = world.CreateObject("Player");
        player->SetLayer(LayerMask::kPlayer);
        start.y = terrain->HeightAt(start.x, start.z) + 0.05f;
        player->transform().SetPosition(start);
        cc = player->AddComponent<CharacterController>();
        cc->thriftySweeps = asTheGameMoves;
        physics.SyncTransforms();
    }
};

}  // namespace

// Over flat ground and a big hill, up and down a steep knoll, into the pond's
// hollow: step by step where every sweep made by Bullet takes the walker,
// grounded and sliding or not, and on flat ground for fewer sweeps.
TEST(TerrainWalk, WalksLevelOneAsWithEverySweepMadeByBullet) {
    struct Walk {
        const char* name;
        Vector3 start;
        Vector3 perStep;
        float lowest, highest;  // that the walk reaches
    };
    for (const Walk& w : {Walk{"flat", {-10, 0, 5}, {0.1f, 0, 0}, 0.03f, 0.01f},
                          Walk{"big hill", {-62, 0, 36}, {0.1f, 0, 0.02f}, 2, 7.5f},
                          Walk{"steep knoll", {54, 0, -58}, {0.1f, 0, 0}, 0.1f, 6.5f},
                          Walk{"pond", {25, 0, -32}, {0, 0, 0.1f}, -2.3f, -0.2f}}) {
        LevelWalker bullet(false, w.start), exact(true, w.start);
        float lowest = 1000, highest = -1000;
        for (int step = 0; step < 240; ++step) {
            for (LevelWalker* walker : {&bullet, &exact}) {
                CharacterController& cc = *walker->cc;
                cc.Move(w.perStep + Vector3(0, cc.isGrounded() ? 0 : -0.2f, 0));
                walker->world.Step(0.02f);
            }
            const Vector3 a = bullet.cc->transform().position();
            const Vector3 b = exact.cc->transform().position();
            ASSERT_NEAR(math::Distance(a, b), 0, 0.01f) << w.name << " step " << step;
            ASSERT_EQ(bullet.cc->isGrounded(), exact.cc->isGrounded())
                << w.name << " step " << step;
            ASSERT_EQ(bullet.cc->slidingState(), exact.cc->slidingState())
                << w.name << " step " << step;
            lowest = std::min(lowest, b.y);
            highest = std::max(highest, b.y);
        }
        EXPECT_LE(lowest, w.lowest) << w.name;
        EXPECT_GE(highest, w.highest) << w.name;
        if (w.name == std::string("flat"))
            EXPECT_EQ(exact.cc->sweepCount(), 2u * 240) << "no step lift on flat terrain";
    }
}

// Ground too steep to stand on: the walker slides down it the same way. Now
// and then Bullet's normal on this face is off by a few degrees (its GJK near
// a shared edge), and a slide gathers speed, so the two may part by a few
// centimetres on the way down.
TEST_F(TerrainSweep, SlidesDownSteepGroundAsWithBulletsSweeps) {
    CharacterController* players[2];
    for (CharacterController*& cc : players) {
        GameObject* o = world.CreateObject("Player");
        o->SetLayer(LayerMask::kPlayer);
        o->transform().SetPosition(
            {X(12.5f), terrain->HeightAt(X(12.5f), X(15.5f)) + 0.05f, X(15.5f)});
        cc = o->AddComponent<CharacterController>();
    }
    physics.SyncTransforms();
    int sliding = 0;
    for (int step = 0; step < 100; ++step) {
        for (bool exact : {false, true}) {
            CharacterController& cc = *players[exact ? 1 : 0];
            physics.exactTerrainSweeps = exact;
            cc.Move(Vector3(0.05f, cc.isGrounded() ? 0 : -0.2f, 0));
        }
        Steps(1);
        const Vector3 a = players[0]->transform().position();
        const Vector3 b = players[1]->transform().position();
        ASSERT_NEAR(math::Distance(a, b), 0, 0.05f) << "step " << step;
        ASSERT_EQ(players[0]->isGrounded(), players[1]->isGrounded()) << "step " << step;
        ASSERT_EQ(players[0]->slidingState(), players[1]->slidingState()) << "step " << step;
        sliding += players[1]->isSliding() ? 1 : 0;
    }
    EXPECT_GT(sliding, 10);
    EXPECT_LT(players[1]->transform().position().x, X(11)) << "slid down to the wall's foot";
}

}  // namespace kestrow
