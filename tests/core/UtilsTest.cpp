/*
 * Tests the distance, casting, navigation and text helpers in Utils, and ResetMovement from
 * Extensions. Most tests run in a navigation scene, add the colliders or agents they need, and
 * compare the results with distances worked out by hand. The tests of random points repeat their
 * call fifty times, since a single draw could pass by luck.
 */
#include <gtest/gtest.h>

#include "core/Extensions.h"
#include "core/Utils.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationScene.h"
#include "platform/physics/BoxCollider.h"

namespace kestrow {

namespace {

struct UtilsScene : NavigationScene {
    Collider* ColliderOf(GameObject* o) { return o->GetComponent<Collider>(); }
    GameObject* Ball(const std::string& name, Vector3 p, float radius) {
        nlohmann::json d = {{"name", name},
                            {"position", {p.x, p.y, p.z}},
                            {"components", {{{"type", "SphereCollider"}, {"radius", radius}}}}};
        return Spawn(d.dump());
    }
};

}  // namespace

TEST_F(UtilsScene, ClosestDistanceIsZeroOnceTheBoxesAroundTheShapesMeet) {
    // Two balls of radius 1 placed diagonally: their boxes overlap, the balls do not.
    Collider* a = ColliderOf(Ball("A", {20, 5, 20}, 1));
    // The centres are 1.7 apart on x and on y, about 2.4 in a straight line and so more than both
    // radii together. The boxes are 2 wide and still overlap by 0.3 on each of these axes.
    Collider* b = ColliderOf(Ball("B", {21.7f, 6.7f, 20}, 1));
    EXPECT_GT(glm::distance(a->transform().position(), b->transform().position()), 2);
    EXPECT_EQ(Utils::ClosestDistance(*a, *b), 0);

    Collider* c = ColliderOf(Ball("C", {26, 5, 20}, 1));
    // The centres are 6 apart, and a radius of 1 at each end leaves 4.
    EXPECT_NEAR(Utils::ClosestDistance(*a, *c), 4, 1e-4) << "surface to surface, pivot to pivot";
    Collider* box = ColliderOf(Box("Box", {20, 5, 25}, {2, 2, 2}));
    // The box begins at z 24 and the ball ends at z 21, which leaves 3.
    EXPECT_NEAR(Utils::ClosestDistance(*a, *box), 3, 1e-4);
}

TEST_F(UtilsScene, CastsWithoutPassThroughTheCallersWholeTreeAndRestoreItsLayers) {
    GameObject* player = Box("Player", {0, 1, -5}, {1, 2, 1}, LayerMask::kPlayer);
    GameObject* shield = world.CreateObject("Shield", &player->transform());
    // Player, shield and hand are on three different layers, so the checks at the end can tell
    // restoring each object's own layer from giving them all the same one.
    shield->SetLayer(LayerMask::kStructure);
    shield->transform().SetLocalPosition({0, 0, 1});
    shield->AddComponent<BoxCollider>();
    shield->SetActive(false);  // inactive parts are parked as well
    GameObject* hand = world.CreateObject("Hand", &player->transform());
    hand->transform().SetLocalPosition({0, 0, 1.5f});
    hand->AddComponent<BoxCollider>();
    // No world step runs before the casts, so the physics has to be given the new poses here.
    physics.SyncTransforms();

    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 1, -5}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name(), "Hand") << "a plain ray meets the own hand";
    ASSERT_TRUE(Utils::RaycastWithout({0, 1, -5}, {0, 0, 1}, hit, 20, *player));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    ASSERT_TRUE(Utils::SphereCastWithout({0, 1, -5}, 0.3f, {0, 0, 1}, hit, 20, *player));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    // The same ray met the wall above; limited to the Terrain layer it finds nothing.
    EXPECT_FALSE(Utils::RaycastWithout({0, 1, -5}, {0, 0, 1}, hit, 20, *player,
                                       LayerMask::GetMask({"Terrain"})))
        << "the mask still applies";
    EXPECT_EQ(player->layer(), LayerMask::kPlayer);
    EXPECT_EQ(shield->layer(), LayerMask::kStructure);
    EXPECT_EQ(hand->layer(), LayerMask::kDefault);
}

TEST_F(UtilsScene, ReachOverAWallCountsOnlyWithinTheShortenedReachFromTheTop) {
    // A 2 m monster and a 2 m player 4 m apart across a wall 1.6 m high: the
    // centres (1 m up) are blocked, the monster's top (2 m up) sees over it.
    Collider* monster = ColliderOf(Spawn(R"({"name": "Monster", "position": [20, 1, 20],
        "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2}]})"));
    Collider* player = ColliderOf(Spawn(R"({"name": "Player", "position": [24, 1, 20],
        "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2}]})"));
    Box("Low wall", {22, 0.8f, 20}, {0.2f, 1.6f, 4});
    // From the monster's top (x 20.5, y 2) to the player's top (x 23.5, y 2): 3 m.
    struct Case {
        float maxDistance;
        bool reachable;
    };
    // The results fit a reach shortened by the 1 m from the monster's centre to its top: 3.9
    // leaves 2.9, too little for the 3 m between the tops, while 4.1 leaves 3.1.
    for (Case c : {Case{3.9f, false}, Case{4.1f, true}, Case{10, true}})
        EXPECT_EQ(Utils::IsReachableVertically(*monster, *player, c.maxDistance), c.reachable)
            << c.maxDistance;
    world.Destroy(world.Find("Low wall"));
    world.Step(0.02f);
    // With the wall gone the full reach counts. The capsules stand 4 m apart with a radius of 0.5
    // each, so the gap is 3 m, between the two values tried here.
    EXPECT_TRUE(Utils::IsReachableVertically(*monster, *player, 3.1f)) << "centre to centre";
    EXPECT_FALSE(Utils::IsReachableVertically(*monster, *player, 2.9f));
}

TEST_F(UtilsScene, RandomPointsLandOnTheMeshNearThePosition) {
    for (int i = 0; i < 50; ++i) {
        Vector3 p = Utils::RandomUnitCircleOnNavMesh(world, start, 3);
        // Only x and z are compared, because the mesh decides the height of the point. The extra
        // 0.01 allows for rounding.
        EXPECT_LE(glm::distance(Vector2(p.x, p.z), Vector2(start.x, start.z)), 3.01f);
        NavMeshHit hit;
        EXPECT_TRUE(mesh().SamplePosition(p, hit, 0.3f));
    }
    Vector3 offMesh{100, 0, 100};
    // Where there is no mesh nearby, the position comes back unchanged.
    EXPECT_EQ(Utils::RandomUnitCircleOnNavMesh(world, offMesh, 3), offMesh);
}

TEST_F(UtilsScene, ReachablePointsNeverLieBehindTheWall) {
    // A radius of 4 around z -1.5 extends to z 2.5, so the circle covers ground beyond the wall
    // and unreachable points would turn up if they were not rejected.
    Vector3 byTheWall{0, 0, -1.5f};
    for (int i = 0; i < 50; ++i) {
        Vector3 p = Utils::ReachableRandomUnitCircleOnNavMesh(world, byTheWall, 4, 10);
        EXPECT_LT(p.z, 0) << "never on the far side";
    }
    // With zero or fewer tries allowed, the result is the starting position itself.
    EXPECT_EQ(Utils::ReachableRandomUnitCircleOnNavMesh(world, byTheWall, 4, 0), byTheWall);
    EXPECT_EQ(Utils::ReachableRandomUnitCircleOnNavMesh(world, byTheWall, 4, -2), byTheWall);
}

TEST_F(UtilsScene, ResetMovementStopsAnAgentOnTheSpot) {
    GameObject* wolf = Spawn(R"({"name": "Wolf", "position": [0, 0, -8],
        "components": [{"type": "NavMeshAgent", "speed": 4}]})");
    auto* agent = wolf->GetComponent<NavMeshAgent>();
    world.Step(0.02f);
    ASSERT_TRUE(agent->SetDestination(goal));
    world.Advance(0.5);
    // The agent must really be under way, or the checks after ResetMovement would also pass for
    // one that never moved.
    ASSERT_TRUE(agent->hasPath());
    ASSERT_GT(glm::length(agent->velocity()), 1);
    Extensions::ResetMovement(*agent);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vector3(0));
    Vector3 stoppedAt = wolf->transform().position();
    // Another half second shows that nothing left over from the old path carries the wolf on.
    world.Advance(0.5);
    EXPECT_EQ(wolf->transform().position(), stoppedAt);
}

TEST(Utils, ParseLastNounGivesTheLastCapitalisedWord) {
    struct Case {
        const char* text;
        const char* noun;
    };
    // A word starts at a capital and runs on through lower-case letters, and the last one counts.
    // In "HP" each capital starts a word of its own, the digit in "Bow2" is not part of the word,
    // and text without a capital gives an empty string.
    const Case cases[] = {
        {"WoodenSword", "Sword"},
        {"Wooden Sword", "Sword"},
        {"AxeIron", "Iron"},
        {"stone axe", ""},
        {"", ""},
        {"HP", "P"},
        {"Bow2", "Bow"},
        {"élanArrow", "Arrow"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::ParseLastNoun(c.text), c.noun) << c.text;
}

}  // namespace kestrow
