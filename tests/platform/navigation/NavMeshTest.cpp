/*
 * These tests query a navigation mesh built from a scene in which a wall with a gap separates
 * start from goal. They cover finding the nearest point, paths, rays along the surface, which
 * colliders enter the build, and the search budget. Tests that change the geometry call Rebuild
 * before they query again, and they fetch mesh() anew each time instead of keeping a reference.
 * The one test outside the fixture uses a bare world of its own.
 */
#include <gtest/gtest.h>

#include "platform/engine/LogCapture.h"
#include "platform/navigation/NavigationScene.h"

namespace kestrow {

namespace {

using NavMeshQueries = NavigationScene;

}  // namespace

TEST_F(NavMeshQueries, SamplingFindsTheNearestMeshPointWithinTheDistance) {
    struct Case {
        const char* what;
        Vector3 point;
        float maxDistance;
        bool found;
    };
    // The point inside the wall is refused because the mesh keeps away from the wall, so its
    // nearest edge is farther than 0.3. A distance of zero finds nothing, even for a point at
    // floor height.
    const Case cases[] = {
        {"just above the floor", {2, 0.5f, 3}, 1, true},
        {"3 m above, looking 1 m", {2, 3, 3}, 1, false},
        {"3 m above, looking 4 m", {2, 3, 3}, 4, true},
        {"beyond the floor's edge", {20, 0, 0}, 1, false},
        {"inside the wall", {-3, 0.2f, 0}, 0.3f, false},
        {"zero distance", {2, 0, 3}, 0, false},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        ASSERT_EQ(mesh().SamplePosition(c.point, hit, c.maxDistance), c.found) << c.what;
        // After a miss the hit is not looked at.
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.y, 0, 0.25f) << c.what;
        // The point is straight above open floor, so the nearest mesh point must keep its x; the
        // height gets more slack.
        EXPECT_NEAR(hit.position.x, c.point.x, 0.01f) << c.what;
        EXPECT_LE(hit.distance, c.maxDistance) << c.what;
    }
}

TEST_F(NavMeshQueries, APathGoesAroundTheWallThroughTheGap) {
    NavMeshPath path;
    ASSERT_TRUE(mesh().CalculatePath(start, goal, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    // Start, at least one turn and the end: two corners would be a straight line through the wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(glm::distance(path.corners.back(), goal), 0, 0.3f);
    EXPECT_GT(path.Length(), 2 * 9.0f) << "it has to walk to the gap at x 9 and back";
    bool passesTheGap = false;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        // Both ends are lifted by 0.5 so that the line crosses the wall's body and does not skim
        // the floor the corners lie on.
        Vector3 a = path.corners[i - 1] + Vector3(0, 0.5f, 0);
        Vector3 b = path.corners[i] + Vector3(0, 0.5f, 0);
        EXPECT_FALSE(physics.Linecast(a, b)) << "segment " << i << " cuts through the wall";
        passesTheGap |= path.corners[i].x > 9;
    }
    EXPECT_TRUE(passesTheGap);
}

TEST_F(NavMeshQueries, ADestinationOffTheMeshOrShutInGivesNoOrAPartialPath) {
    NavMeshPath path;
    // With no mesh near the goal the call returns false. A goal that is on the mesh but cut off,
    // as below, returns true with a Partial status, so callers have to read the status as well.
    EXPECT_FALSE(mesh().CalculatePath(start, {40, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);

    // A closed pen in the south-east corner.
    Box("PenN", {11, 1, -7}, {7, 2, 0.5f});
    Box("PenS", {11, 1, -13}, {7, 2, 0.5f});
    // Read as centre and size, this wall covers x 7.5 to 8 and z -13.25 to -6.75, so it overlaps
    // the north and south walls at the corners and leaves no opening.
    Box("PenW", {7.75f, 1, -10}, {0.5f, 2, 6.5f});
    Box("PenE", {14.25f, 1, -10}, {0.5f, 2, 6.5f});
    ASSERT_TRUE(navigation.Rebuild());
    ASSERT_TRUE(mesh().CalculatePath(start, {11, 0, -10}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    // The space inside reaches 2.75 from its centre along z and 3 along x, so a path that ends
    // outside the pen is more than 2 away.
    EXPECT_GT(glm::distance(path.corners.back(), Vector3(11, 0, -10)), 2.0f);
}

TEST_F(NavMeshQueries, ARayAlongTheSurfaceStopsAtTheMeshEdge) {
    NavMeshHit hit;
    // Raycast returns true when something blocks the ray. When nothing does, the hit holds the
    // ray's end point.
    EXPECT_FALSE(mesh().Raycast(start, {5, 0, -3}, hit)) << "open floor";
    EXPECT_NEAR(hit.position.x, 5, 0.01f);

    ASSERT_TRUE(mesh().Raycast(start, goal, hit)) << "the wall is in the way";
    // The wall's south face is at z -0.5, and the mesh keeps the agent's radius
    // from it, rounded up to whole 0.3 m cells: 0.6 m.
    EXPECT_NEAR(hit.position.z, -1.1f, 0.2f);
    // The normal points from the edge back toward start, on the negative z side.
    EXPECT_NEAR(hit.normal.z, -1, 0.05f);
    EXPECT_NEAR(hit.distance, 6.9f, 0.2f);

    EXPECT_TRUE(mesh().Raycast({0, 10, 40}, start, hit)) << "a ray from off the mesh is blocked";
}

TEST_F(NavMeshQueries, OnlyStaticSolidGeometryIsWalkedOnOrAround) {
    // Each blocks the gap unless it is left out of the build.
    const char* gapFillers[] = {
        R"({"name": "Curtain", "position": [12, 1, 0], "components": [
            {"type": "BoxCollider", "size": [6, 2, 1], "isTrigger": true}]})",
        R"({"name": "Door", "position": [12, 1, 0], "components": [
            {"type": "BoxCollider", "size": [6, 2, 1], "navigationStatic": false}]})",
        R"({"name": "Crate", "position": [12, 1, 0], "components": [
            {"type": "BoxCollider", "size": [6, 2, 1]}, {"type": "Rigidbody", "isKinematic": true}]})",
        R"({"name": "Player", "layer": 9, "position": [12, 1, 0], "components": [
            {"type": "BoxCollider", "size": [6, 2, 1]}]})",
    };
    // Each filler has the size and place of the rock below, x 9 to 15, so a Complete path means it
    // was left out of the build, not that it was too small. They are tried one at a time, so a
    // failure names its filler.
    for (const char* filler : gapFillers) {
        GameObject* o = Spawn(filler);
        ASSERT_TRUE(navigation.Rebuild());
        NavMeshPath path;
        ASSERT_TRUE(mesh().CalculatePath(start, goal, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::Complete) << o->name();
        // The object's name is read above, before this call; the pointer is not used afterwards.
        world.Destroy(o);
        world.Step(0.02f);
    }
    // The control case: the same box without any exemption must close the gap, or the loop above
    // would prove nothing.
    Box("Rock", {12, 1, 0}, {6, 2, 1});
    ASSERT_TRUE(navigation.Rebuild());
    NavMeshPath path;
    ASSERT_TRUE(mesh().CalculatePath(start, goal, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial) << "a rock closes the gap";
}

TEST(NavMeshBuild, AWorldWithNothingToWalkOnHasNoMesh) {
    World world({.name = "empty"});
    // Attached before the rebuild so that its log lines are caught.
    LogCapture capture(world.log());
    Navigation& navigation = Navigation::Of(world);
    // False here is an expected outcome, reported at Info level and without an error. The mesh is
    // then null, so callers must check it before they query.
    EXPECT_FALSE(navigation.Rebuild());
    EXPECT_EQ(navigation.mesh(), nullptr);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Info, "no navigation mesh for the world: nothing to walk on"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

}  // namespace kestrow

namespace kestrow {

TEST_F(NavMeshQueries, TheSearchBudgetIsBoundedAndOutlivesARebuild) {
    EXPECT_EQ(mesh().searchBudget(), NavMesh::kDefaultSearchBudget);
    struct Case {
        int nodes;
        bool taken;
    };
    // Both limits are themselves allowed, and one step past either is refused.
    for (const Case& c :
         {Case{NavMesh::kMinSearchBudget - 1, false}, Case{0, false}, Case{-5, false},
          Case{NavMesh::kMaxSearchBudget + 1, false}, Case{NavMesh::kMinSearchBudget, true},
          Case{300, true}, Case{NavMesh::kMaxSearchBudget, true}}) {
        // A refused value must leave both the settings and the live mesh as they were; an accepted
        // one reaches the mesh without a rebuild.
        const int before = navigation.settings.searchBudget;
        EXPECT_EQ(navigation.SetSearchBudget(c.nodes), c.taken) << c.nodes;
        const int expected = c.taken ? c.nodes : before;
        EXPECT_EQ(navigation.settings.searchBudget, expected) << c.nodes;
        EXPECT_EQ(mesh().searchBudget(), expected) << c.nodes;
    }
    // The loop ends on the maximum, so a value other than the default is set again to show that
    // Rebuild carries it over.
    ASSERT_TRUE(navigation.SetSearchBudget(300));
    ASSERT_TRUE(navigation.Rebuild());
    EXPECT_EQ(mesh().searchBudget(), 300);
    // The smallest budget still answers a path query, reaching the goal or the nearest
    // polygon it got to.
    ASSERT_TRUE(navigation.SetSearchBudget(NavMesh::kMinSearchBudget));
    NavMeshPath path;
    ASSERT_TRUE(mesh().CalculatePath(start, goal, path));
    EXPECT_NE(path.status, NavMeshPathStatus::Invalid);
    // The same query completes once the budget is raised, again without a rebuild, so a Partial
    // result above would come from the budget and not from the scene.
    ASSERT_TRUE(navigation.SetSearchBudget(NavMesh::kDefaultSearchBudget));
    ASSERT_TRUE(mesh().CalculatePath(start, goal, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
}

}  // namespace kestrow
