// The shipped trees and rocks are drawn where their colliders are: a player
// must not chop air beside a trunk, nor stop short of a boulder in mid-air.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/engine/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshShape.h"
#include "platform/render/ProceduralMeshes.h"

using namespace kestrow;

// Compares the drawn shapes of shipped props with the colliders that players touch. For the tree
// it checks the trunk's axis, width and ends against the capsule, then that the remaining shapes
// are centred on the same axis. For rocks it generates the mesh of each distinct seed and measures
// its vertices against the sphere. Both use a lower bound of 0.7 of the collider's radius next to
// the upper one, so a shape can be neither too large nor too thin.
TEST(PropShapes, TheTreeTrunkStandsInsideItsColliderAndTheCrownsOnItsAxis) {
    World world;
    GameObject* tree = world.Instantiate("Tree", {3, 0, -2});
    ASSERT_NE(tree, nullptr);
    auto* collider = tree->GetComponent<CapsuleCollider>();
    auto* trunk = tree->GetComponent<MeshShape>();
    ASSERT_NE(collider, nullptr);
    ASSERT_NE(trunk, nullptr);
    EXPECT_EQ(trunk->kind, "cylinder");
    // The height is used along y further down, which is right just for a capsule standing upright.
    EXPECT_EQ(collider->direction, 1);
    EXPECT_FLOAT_EQ(trunk->center.x, collider->center.x);
    EXPECT_FLOAT_EQ(trunk->center.z, collider->center.z);
    // The wider of the two sides counts, so an oval trunk cannot stick out on one of them. With a
    // collider radius of 0.5 the result has to lie between 0.35 and 0.5.
    float radius = std::max(trunk->size.x, trunk->size.z) / 2;
    EXPECT_LE(radius, collider->radius) << "the trunk pokes out of what an axe can hit";
    EXPECT_GE(radius, 0.7f * collider->radius) << "an axe stops in the air before the bark";
    float bottom = collider->center.y - collider->height / 2;
    float top = collider->center.y + collider->height / 2;
    EXPECT_GE(trunk->center.y - trunk->size.y / 2, bottom - 0.01f);
    EXPECT_LE(trunk->center.y + trunk->size.y / 2, top + 0.01f);
    int crowns = 0;
    for (MeshShape* shape : tree->GetComponentsInChildren<MeshShape>()) {
        if (shape == trunk) continue;
        // For a direct child this sum is its offset from the tree's origin, without the tree's
        // place in the world.
        Vector3 local = shape->transform().localPosition() + shape->center;
        EXPECT_NEAR(local.x, 0, 1e-4f) << shape->gameObject().name();
        EXPECT_NEAR(local.z, 0, 1e-4f) << shape->gameObject().name();
        crowns += shape->kind == "tier";
    }
    EXPECT_GE(crowns, 2);
}

// Every variant a rock may grow into stays inside its sphere and fills most of it.
TEST(PropShapes, EveryVariantOfTheRockFillsItsColliderWithoutLeavingIt) {
    World world;
    std::set<uint32_t> seeds;
    // Each rock stands at a different place; the final check expects at least six different seeds
    // among the 64.
    for (int i = 0; i < 64; ++i) {
        GameObject* rock = world.Instantiate("Rock", {-30.0f + 1.37f * i, 0, 0.71f * i});
        ASSERT_NE(rock, nullptr);
        auto* collider = rock->GetComponent<SphereCollider>();
        auto* shape = rock->GetComponent<MeshShape>();
        ASSERT_NE(collider, nullptr);
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(shape->kind, "rock");
        // A seed that was already measured is skipped, since its mesh would be built from the same
        // number.
        if (!seeds.insert(shape->meshSeed()).second) continue;
        MeshData mesh = ProceduralMeshes::Rock(shape->meshSeed());
        float reach[8] = {};
        for (const MeshVertex& v : mesh.vertices) {
            // The vertex is scaled and placed as drawn, then taken relative to the collider's
            // centre, so its length compares directly with the radius.
            Vector3 p = shape->center + v.position * shape->size - collider->center;
            ASSERT_LE(glm::length(p), collider->radius + 1e-3f) << "seed " << shape->meshSeed();
            for (int d = 0; d < 8; ++d) {
                // Eight directions, 45 degrees apart, in the ground plane. For d = 2 the angle is
                // 90 degrees and the sum comes down to p.z.
                float a = static_cast<float>(d) * math::kPi / 4;
                reach[d] = std::max(reach[d], p.x * std::cos(a) + p.z * std::sin(a));
            }
        }
        for (int d = 0; d < 8; ++d)
            EXPECT_GE(reach[d], 0.7f * collider->radius)
                << "seed " << shape->meshSeed() << ", direction " << d;
    }
    EXPECT_GE(seeds.size(), 6u) << "the scattered rocks must not all look alike";
}
