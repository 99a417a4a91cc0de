/*
 * Checks rays, sphere casts and overlap queries against a fixed row of unit cubes on the z axis.
 * From the origin outwards stand a trigger at z 2, a box on the Ignore Raycast layer at 3, a
 * default box at 5 and a terrain box at 10. Each cube's near face is half a metre before its
 * centre, and most expected distances follow from that. The filter decides which of them a query
 * can see, so changing the row changes the answers of nearly every test.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"

namespace kestrow {

namespace {

struct Queries : PhysicsScene {
    GameObject* nearBox = nullptr;
    GameObject* farBox = nullptr;
    GameObject* hiddenBox = nullptr;
    void SetUp() override {
        nearBox = Box("Near", {0, 0, 5}, {1, 1, 1}, LayerMask::kDefault);
        farBox = Box("Far", {0, 0, 10}, {1, 1, 1}, LayerMask::kTerrain);
        hiddenBox = Box("Hidden", {0, 0, 3}, {1, 1, 1}, LayerMask::kIgnoreRaycast);
        Spawn(R"({"name": "Volume", "position": [0, 0, 2],
                  "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    }
};

}  // namespace

// The same ray is cast with different filters, and each one lets a different cube be the first
// hit.
TEST_F(Queries, RaycastReportsTheNearestHitOnTheMaskedLayers) {
    struct Case {
        const char* what;
        int32_t mask;
        bool hitTriggers;
        const char* expected;  // null for no hit
        float distance;
    };
    const Case cases[] = {
        {"default mask skips Ignore Raycast and triggers", LayerMask::kDefaultRaycastLayers, false,
         "Near", 4.5f},
        {"only terrain", LayerMask::GetMask({"Terrain"}), false, "Far", 9.5f},
        {"everything", LayerMask::kEverything, false, "Hidden", 2.5f},
        {"triggers on request", LayerMask::kEverything, true, "Volume", 1.5f},
        {"no layer", 0, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        QueryFilter filter{.layerMask = c.mask, .hitTriggers = c.hitTriggers};
        // The direction has length 2, yet the expected distances are in metres: the length of the
        // direction must not scale the result.
        bool any = physics.Raycast({0, 0, 0}, {0, 0, 2}, hit, 100, filter);
        ASSERT_EQ(any, c.expected != nullptr) << c.what;
        if (!any) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3) << c.what;
        // The ray starts at the origin and runs along z, so the hit's z equals its distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3) << c.what;
        EXPECT_NEAR(hit.normal.z, -1, 1e-3) << c.what;
    }
}

TEST_F(Queries, CastsStopAtTheirReachAndSkipIgnoredColliders) {
    // The near face is at 4.5, so these two reaches fall just short of it and just beyond it. The
    // default filter leaves out the two nearer cubes.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
    EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 4.6f));
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, 100)) << "a zero direction hits nothing";

    QueryFilter skipNear;
    skipNear.ignore[0] = nearBox->GetComponent<Collider>();
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, skipNear));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");

    EXPECT_TRUE(physics.Linecast({0, 0, 0}, {0, 0, 6}));
    EXPECT_FALSE(physics.Linecast({0, 0, 0}, {0, 0, 4}));
}

TEST_F(Queries, ARayStartingInsideAShapeLeavesIt) {
    RaycastHit hit;
    // The ray starts at the centre of Near, which must not be reported. A mask of -1 sets every
    // bit, so no layer is filtered out.
    ASSERT_TRUE(physics.Raycast({0, 0, 5}, {0, 0, 1}, hit, 100, {.layerMask = -1}));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
}

TEST_F(Queries, SphereCastHitsWhatARayWouldPassBeside) {
    // Near ends at x 0.5, so the ray passes 0.4 m beside it, but a sphere of radius 0.5 catches
    // its edge. Contact comes sqrt(0.25 - 0.16) = 0.3 m before the face, at a distance of about
    // 4.2.
    Vector3 origin{0.9f, 0, 0};
    EXPECT_FALSE(physics.Raycast(origin, {0, 0, 1}, 7));
    RaycastHit hit;
    ASSERT_TRUE(physics.SphereCast(origin, 0.5f, {0, 0, 1}, hit, 7));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    EXPECT_GT(hit.distance, 3.5f);
    EXPECT_LT(hit.distance, 4.5f);
    EXPECT_FALSE(physics.SphereCast(origin, 0.5f, {0, 0, 1}, hit, 3));
}

TEST_F(Queries, OverlapBoxFindsTouchedCollidersOfTheMask) {
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found)
            out.push_back(c->gameObject().name());
        // Sorted so that the comparison does not depend on the order in which the query finds
        // colliders.
        std::sort(out.begin(), out.end());
        return out;
    };
    // The second argument holds half extents: the box covers z 3.4 to 4.6 and touches both Near
    // and Hidden, but the default mask drops Hidden.
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 4}, {0.6f, 0.6f, 0.6f})),
              std::vector<std::string>{"Near"});
    // Stretched to z 2.4 to 5.6 it also reaches the trigger, which ends at 2.5. The quaternion is
    // the identity, with w first.
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 4}, {0.6f, 0.6f, 1.6f}, {1, 0, 0, 0},
                                       {.layerMask = -1, .hitTriggers = true})),
              (std::vector<std::string>{"Hidden", "Near", "Volume"}));
    // Covers z 6.5 to 8.5, inside the gap between Near's end at 5.5 and Far's start at 9.5.
    EXPECT_TRUE(physics.OverlapBox({0, 0, 7.5f}, {1, 1, 1}).empty());
    // The sphere reaches z 9.55, only 0.05 m into Far.
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 8.8f}, 0.75f, {.layerMask = -1})),
              std::vector<std::string>{"Far"});
}

TEST_F(Queries, AMovedColliderIsFoundAtItsNewPlaceAfterTheStep) {
    nearBox->transform().SetPosition({0, 0, 20});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near") << "not synced before the step";
    // The step brings the collider to z 20, behind Far, which then becomes the first hit.
    Steps(1);
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");

    nearBox->SetActive(false);
    // Four times as long, Far reaches 2 m either way from z 10, so its face moves to 8. Here
    // SyncTransforms alone, without a step, has to pick up both the scale and the deactivated box.
    farBox->transform().SetLocalScale({1, 1, 4});
    physics.SyncTransforms();
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8, 1e-3) << "scale is picked up as well";
}

}  // namespace kestrow
