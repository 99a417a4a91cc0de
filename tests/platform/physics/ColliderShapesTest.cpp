/*
 * Checks the answers that collider shapes spawned from JSON give to geometric questions: closest
 * point, bounds, height and ray hits. Spawn syncs transforms after it builds an object, so a test
 * can query physics at once without stepping the world. The expected values follow by hand from
 * position, rotation, scale and the shape's own fields, so a change in how these combine shows up
 * as a wrong number. The last test feeds in bad fields and requires a logged error as well as a
 * collider that still takes part in the world.
 */
#include <gtest/gtest.h>

#include "platform/engine/LogCapture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace kestrow {

namespace {

// Compares axis by axis, so a failure shows which coordinate is off. The checks are non-fatal, so
// the remaining cases of a table still run after one fails.
void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

using Shapes = PhysicsScene;

}  // namespace

TEST_F(Shapes, ClosestPointLiesOnTheShapeOrIsThePointItselfInside) {
    // The half extents are 1, 1 and 2. The quarter turn about y swaps x and z, so in the world the
    // box spans x from 8 to 12 and z from -1 to 1.
    Collider* box = Spawn(R"({"name": "Box", "position": [10, 0, 0], "rotation": [0, 90, 0],
        "components": [{"type": "BoxCollider", "size": [2, 2, 4]}]})")
                        ->GetComponent<Collider>();
    // The sphere stays round under uneven scale: x's 2 makes the radius 0.5 * 2 = 1 upwards too.
    // The centre lands at y = 5 + 1 = 6, which puts the top at 7.
    Collider* ball = Spawn(R"({"name": "Ball", "position": [0, 5, 0], "scale": [2, 1, 1],
        "components": [{"type": "SphereCollider", "radius": 0.5, "center": [0, 1, 0]}]})")
                         ->GetComponent<Collider>();
    // Height includes the caps: the tip is 3 / 2 = 1.5 from the centre, 1 of it straight side and
    // 0.5 cap. A point at y 0.7 therefore meets the straight side and keeps its height.
    Collider* pill = Spawn(R"({"name": "Pill", "position": [-10, 0, 0],
        "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3}]})")
                         ->GetComponent<Collider>();
    struct Case {
        const char* what;
        Collider* collider;
        Vector3 point;
        Vector3 expected;
    };
    const Case cases[] = {
        {"box turned 90 degrees: its long side lies along x", box, {20, 0, 0}, {12, 0, 0}},
        {"box side", box, {10, 0, 5}, {10, 0, 1}},
        {"inside the box", box, {10.5f, 0.5f, 0}, {10.5f, 0.5f, 0}},
        {"scaled sphere above its offset centre", ball, {0, 20, 0}, {0, 7, 0}},
        {"capsule cap", pill, {-10, 10, 0}, {-10, 1.5f, 0}},
        {"capsule side", pill, {-5, 0.7f, 0}, {-9.5f, 0.7f, 0}},
    };
    for (const Case& c : cases)
        ExpectNear(c.collider->ClosestPoint(c.point), c.expected, c.what);
}

TEST_F(Shapes, BoundsCoverTheTurnedAndScaledShape) {
    Collider* box = Spawn(R"({"name": "Box", "rotation": [0, 45, 0],
        "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]})")
                        ->GetComponent<Collider>();
    // With radius 1 and length 2 nothing is left between the caps, so the bounds are those of a
    // unit sphere around y = 1.
    Collider* pill = Spawn(R"({"name": "Pill", "position": [0, 1, 0], "scale": [1, 2, 1],
        "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2,
                        "direction": 2}]})")
                         ->GetComponent<Collider>();
    // The corner (1, 1) of the box's base turns onto an axis, at a distance of sqrt(1 + 1) from
    // the centre.
    float diagonal = std::sqrt(2.0f);
    ExpectNear(box->bounds().max, {diagonal, 1, diagonal}, "box turned 45 degrees");
    // A z capsule on an object stretched along y: its radius grows to 1, its length stays 2.
    ExpectNear(pill->bounds().min, {-1, 0, -1}, "capsule min");
    ExpectNear(pill->bounds().max, {1, 2, 1}, "capsule max");
}

TEST_F(Shapes, TerrainIsShapedByHillsAndRaysLandOnIt) {
    // Hill centres count from the terrain's corner: 50 - 50 = 0 and 80 - 50 = 30 in the world. The
    // 51 samples are 100 / 50 = 2 m apart, so both centres fall exactly on a sample.
    auto* terrain = Spawn(R"({"name": "Ground", "position": [-50, 0, -50],
        "components": [{"type": "TerrainCollider", "size": [100, 1, 100], "resolution": 51,
                        "hills": [[50, 50, 10, 4], [80, 80, 6, -2]]}]})")
                        ->GetComponent<TerrainCollider>();
    EXPECT_NEAR(terrain->HeightAt(0, 0), 4, 1e-3) << "the hill's top";
    EXPECT_NEAR(terrain->HeightAt(30, 30), -2, 1e-3) << "the hollow's bottom";
    EXPECT_NEAR(terrain->HeightAt(-40, 40), 0, 1e-3) << "flat far from both";
    EXPECT_EQ(terrain->HeightAt(200, 0), 0) << "outside: the pivot's height";
    // The second spot lies between samples, so it checks that the surface rays meet agrees with
    // HeightAt there too.
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(3.3f, 0, -1.7f), Vector3(30, 0, 30)}) {
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(p + Vector3(0, 50, 0), {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider, terrain);
        EXPECT_NEAR(hit.point.y, terrain->HeightAt(p.x, p.z), 0.05f) << p.x << " " << p.z;
    }
}

// A horizon: a terrain whose rim rises from its inner square out, sunk inside
// it, drawn only. Its collider is off from the template on, so rays pass.
TEST_F(Shapes, ARimRisesFromTheInnerSquareAndADisabledTerrainTakesNoPartInPhysics) {
    auto* rim = Spawn(R"({"name": "Horizon", "position": [-100, 0, -100],
        "components": [{"type": "TerrainCollider", "enabled": false, "size": [200, 1, 200],
                        "resolution": 101, "rim": [50, 70, 30, 2]}]})")
                    ->GetComponent<TerrainCollider>();
    EXPECT_FALSE(rim->enabled());
    struct Case {
        float x, z, height;
    };
    // The terrain is centred on the origin. Between 50 and 70 the rim climbs to 30, so at 60 it is
    // halfway, at 15. The spot (40, -40) is about 56.6 from the centre yet still sunk, because the
    // inner area is a square and not a circle.
    const Case cases[] = {{0, 0, -2},   {40, -40, -2}, {50, 0, 0},   {60, 0, 15},
                          {0, -60, 15}, {70, 30, 30},  {90, 90, 30}, {-95, 10, 30}};
    for (const Case& c : cases)
        EXPECT_NEAR(rim->HeightAt(c.x, c.z), c.height, 1e-3) << c.x << " " << c.z;
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({90, 100, 90}, {0, -1, 0}, hit)) << "drawn only";
}

TEST_F(Shapes, MeshColliderBlocksRaysOnItsTriangles) {
    Spawn(R"({"name": "Ramp", "position": [0, 0, 0], "components": [{"type": "MeshCollider",
        "vertices": [[0, 0, 0], [0, 2, 4], [4, 2, 4], [4, 0, 0]],
        "triangles": [0, 1, 2, 0, 2, 3]}]})");
    RaycastHit hit;
    // The ramp's height is z / 2, so z = 2 gives 1. With x = z the ray also comes down on the edge
    // the two triangles share, where a gap would let it through.
    ASSERT_TRUE(physics.Raycast({2, 10, 2}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-3);
    EXPECT_FALSE(physics.Raycast({6, 10, 2}, {0, -1, 0}, 20));
}

TEST_F(Shapes, BrokenDefinitionsAreLoggedAndFixedWithoutCrashing) {
    struct Case {
        const char* component;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"type": "BoxCollider", "size": [-2, 0, 1]})", "BoxCollider on Broken: size"},
        {R"({"type": "BoxCollider", "size": "big"})", "BoxCollider.size: expected 3 numbers"},
        {R"({"type": "SphereCollider", "radius": 0})", "SphereCollider on Broken: radius"},
        {R"({"type": "CapsuleCollider", "direction": 7})", "CapsuleCollider on Broken: direction"},
        {R"({"type": "CapsuleCollider", "height": -1})", "CapsuleCollider on Broken: height"},
        {R"({"type": "MeshCollider", "vertices": [[0, 0, 0]], "triangles": [0, 0, 5]})",
         "MeshCollider on Broken: triangle index 5"},
        {R"({"type": "MeshCollider", "vertices": [[0, 0, 0]], "triangles": [0, 0]})",
         "MeshCollider on Broken: triangles must come in threes"},
        {R"({"type": "TerrainCollider", "resolution": 1})",
         "TerrainCollider on Broken: resolution"},
        {R"({"type": "TerrainCollider", "resolution": 3, "heights": [1, 2]})",
         "TerrainCollider on Broken: heights has 2 values, not 9"},
        {R"({"type": "TerrainCollider", "size": [0, 1, 10]})", "TerrainCollider on Broken: size"},
        {R"({"type": "TerrainCollider", "hills": [[1, 2, 3]]})",
         "TerrainCollider.hills: element 0: expected 4 numbers"},
    };
    for (const Case& c : cases) {
        // The capture must exist before Spawn, since the errors are logged while the object is
        // being built.
        LogCapture capture(world.log());
        GameObject* o =
            Spawn(std::string(R"({"name": "Broken", "components": [)") + c.component + "]}");
        ASSERT_NE(o, nullptr) << c.component;
        EXPECT_TRUE(capture.ContainsFragment(LogLevel::Error, c.logged))
            << c.component
            << " logged: " << (capture.Lines().empty() ? "nothing" : capture.Lines()[0].text);
        Collider* collider = o->GetComponent<Collider>();
        ASSERT_NE(collider, nullptr) << c.component;
        // A logged error alone is not enough: the collider must have joined the world, and the ray
        // and the step below then run with it there.
        EXPECT_TRUE(collider->inWorld()) << c.component;
        physics.Raycast({0, 10, 0}, {0, -1, 0}, 20);
        Steps(1);
        // Removes this case's collider so that the next one is tested without it.
        world.Destroy(o);
    }
}

}  // namespace kestrow
