// Moving in the world end to end: a dedicated server and two clients over
// loopback, and the shipped level's tower and pond on a host.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/net/NetworkStartPosition.h"
#include "platform/physics/TerrainCollider.h"
#include "player/MovementWorlds.h"

namespace kestrow::testing {
namespace {

using K = KeyCode;

// Compares three copies of one player: the owner's on client 0, client 1's view of it, and the
// server's. Client 1's view must stay close during the walk and reach the owner's resting place
// within the delay worked out below.
TEST(Movement, AnotherClientSeesAPlayerWalkTenMetresAndArriveWithinTheJitterDelay) {
    MovementSession session(2, AddFloor);
    ASSERT_TRUE(session.Start());
    PlayerMovement* walker = session.own(0);
    PlayerMovement* seen = session.seenBy(1, 0);
    ASSERT_NE(seen, nullptr);
    const Vector3 start = walker->transform().position();
    // The copy trails by the jitter buffer (minMoveBuffer owner steps) plus a
    // frame for each of the two hops, client to server and server to client.
    const int delay = walker->minMoveBuffer + 2;
    // One step more than the delay, turned into metres: a minMoveBuffer of 3 gives a delay of 5
    // and a trail of six steps' walking. The loop below holds the copy to this limit after each
    // step.
    const float trail = static_cast<float>(delay + 1) * walker->walkSpeed * kStep;

    session.clients[0].Hold(K::W);
    bool sawWalking = false;
    while (math::Distance(walker->transform().position(), start) < 10) {
        session.Step();
        sawWalking |= seen->state == MoveState::WALKING;
        ASSERT_LT(math::Distance(seen->transform().position(), walker->transform().position()),
                  trail);
    }
    session.clients[0].Release(K::W);
    ASSERT_TRUE(session.StepUntil([&] { return walker->state == MoveState::IDLE; }));
    const Vector3 end = walker->transform().position();
    int frames = 0;
    // The cap of 100 makes a copy that never arrives fail the checks below instead of looping
    // forever.
    while (math::Distance(seen->transform().position(), end) > 0.01f && frames < 100) {
        session.Step();
        ++frames;
    }
    EXPECT_TRUE(sawWalking);
    EXPECT_LE(frames, delay);
    EXPECT_LT(math::Distance(seen->transform().position(), end), 0.01f);
    // The copy may be within a centimetre of the end while its state still says walking, so it
    // gets another full delay to turn idle.
    session.Steps(delay);
    EXPECT_EQ(seen->state, MoveState::IDLE);
    EXPECT_EQ(session.onServer(0)->rubbered, 0);
}

// The shipped level 1's terrain, tower and pond, without the rest of it.
void AddLevelOnePieces(World& world) {
    std::ifstream file(std::string(KESTROW_DATA_DIR) + "/scenes/level1.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    for (const nlohmann::json& object : scene["objects"]) {
        const std::string name = object.value("name", "");
        if (name == "Terrain" || name == "Tower" || name == "Pond")
            world.InstantiateDefinition(object);
    }
    PhysicsWorld::Of(world).SyncTransforms();
}

struct LevelOne : HostScene {
    void Build(World& world) override { AddLevelOnePieces(world); }
    GameObject* Find(const std::string& name) { return world().Find(name); }
};

TEST_F(LevelOne, TheTowersLadderIsClimbedAndAJumpAtItsTopLandsOnThePlatform) {
    GameObject* tower = Find("Tower");
    ASSERT_NE(tower, nullptr);
    const Vector3 base = tower->transform().position();
    Place(base + Vector3(0, 2, -4), 0);  // south of the ladder, facing it
    host.Hold(K::W);
    ASSERT_TRUE(StepUntil([&] { return state() == MoveState::CLIMBING; }));
    ASSERT_TRUE(StepUntil([&] { return state() != MoveState::CLIMBING; }));
    Tap(K::Space);
    // W stays held through the climb and the jump, so the jump carries the player north. From the
    // start at base.z - 4, passing base.z - 1 means three metres covered before the key is let go.
    ASSERT_TRUE(StepUntil([&] { return position().z > base.z - 1; }));
    host.Release(K::W);
    Settle();
    EXPECT_NEAR(position().y, base.y + 5.0f, 0.05f) << "on the platform";
}

TEST_F(LevelOne, ThePondIsSwumAcrossAndLeftOnFoot) {
    GameObject* pond = Find("Pond");
    ASSERT_NE(pond, nullptr);
    const Vector3 middle = pond->transform().position();
    const float surface = pond->GetComponent<Collider>()->bounds().max.y;
    Place({middle.x, 3, middle.z + 12}, 180);  // on the north shore, facing south
    host.Hold(K::W);
    ASSERT_TRUE(StepUntil([&] { return state() == MoveState::SWIMMING; }, 1000));
    Steps(50);
    EXPECT_NEAR(cc->bounds().min.y, surface - movement->swimSurfaceOffset, 0.1f) << "floats";
    ASSERT_TRUE(StepUntil([&] { return state() != MoveState::SWIMMING; }, 1500));
    // Swimming also ends for a player who comes back to the shore it started from; only a z below
    // the middle's proves the crossing.
    EXPECT_LT(position().z, middle.z) << "out on the south side";
    host.Release(K::W);
    Settle();
    EXPECT_FLOAT_EQ(cc->height, cc->defaultHeight());
}

}  // namespace
}  // namespace kestrow::testing

namespace kestrow::testing {
namespace {

// A shipped level's terrain, its edge walls, its floor and its start points.
Level ShippedBounds(int index) {
    return [index](World& world) {
        std::ifstream file(std::string(KESTROW_DATA_DIR) + "/scenes/level" + std::to_string(index) +
                           ".json");
        const nlohmann::json scene = nlohmann::json::parse(file);
        for (const nlohmann::json& object : scene["objects"]) {
            const std::string name = object.value("name", "");
            if (name == "Terrain" || name.rfind("Edge", 0) == 0 || name == "World Floor" ||
                name.rfind("StartPosition", 0) == 0)
                world.InstantiateDefinition(object);
        }
        PhysicsWorld::Of(world).SyncTransforms();
    };
}

// Takes the largest x of the terrain's bounds as the distance from the centre to each side, which
// holds for a square terrain centred on the origin. The world must already contain a Terrain with
// a Collider.
float TerrainHalf(World& world) {
    return world.Find("Terrain")->GetComponent<Collider>()->bounds().max.x;
}

TEST(WorldEdge, NoLevelCanBeLeftOnFootAtAnyOfItsFourSides) {
    for (int index = 1; index <= 5; ++index) {
        MovementSession session(1, ShippedBounds(index));
        ASSERT_TRUE(session.Start()) << index;
        PlayerMovement* own = session.own(0);
        PlayerMovement* server = session.onServer(0);
        const float half = TerrainHalf(*session.server.world);
        // Level k tries side k: north, east, south, west, north.
        const int side = index % 4;
        const float yaw = 90.0f * static_cast<float>(side);
        const Vector3 out = math::Euler(0, yaw, 0) * Vector3(0, 0, 1);
        server->WarpFacing(out * (half - 6) + Vector3(0, 15, 0), math::Euler(0, yaw, 0));
        ASSERT_TRUE(session.StepUntil([&] { return own->route == server->route; }));
        session.Steps(150);  // down onto the ground
        session.clients[0].Hold(K::W);
        session.clients[0].Hold(K::LeftShift);
        session.Steps(200);  // four seconds towards the edge, which is six metres away
        session.clients[0].Release(K::W);
        session.clients[0].Release(K::LeftShift);
        const Vector3 at = own->transform().position();
        EXPECT_LT(glm::dot(at, out), half - 0.3f) << "level " << index << " side " << side;
        EXPECT_GT(glm::dot(at, out), half - 4) << "walked up to the edge";
        EXPECT_GT(at.y, -1) << "on the ground, not under it";
    }
}

// The mountains around each level are drawn only: inside the level they lie
// below the walked ground everywhere (nothing shows through it), at the edge
// they meet it, and a little way out they stand taller than anyone can climb.
TEST(WorldEdge, EachLevelsHorizonHidesBelowItsGroundAndRisesFromTheEdge) {
    for (int index = 1; index <= 5; ++index) {
        World world(WorldOptions{.name = "level"});
        std::ifstream file(std::string(KESTROW_DATA_DIR) + "/scenes/level" + std::to_string(index) +
                           ".json");
        const nlohmann::json scene = nlohmann::json::parse(file);
        for (const nlohmann::json& object : scene["objects"])
            if (object.value("name", "") == "Terrain" || object.value("name", "") == "Horizon")
                world.InstantiateDefinition(object);
        auto* ground = world.Find("Terrain")->GetComponent<TerrainCollider>();
        auto* horizon = world.Find("Horizon")->GetComponent<TerrainCollider>();
        ASSERT_FALSE(horizon->enabled()) << "level " << index << ": drawn, never collided with";
        const float half = ground->bounds().max.x;
        float highestInside = -1e9f, worstSeam = 0;
        // The last horizon cell before the edge lies under the edge walls.
        const float inside = half - 4;
        for (float x = -inside; x <= inside; x += 1.3f)
            for (float z = -inside; z <= inside; z += 1.3f)
                highestInside =
                    std::max(highestInside, horizon->HeightAt(x, z) - ground->HeightAt(x, z));
        for (float along = -half; along <= half; along += 2)
            for (Vector3 edge : {Vector3(along, 0, half), Vector3(half, 0, along)})
                worstSeam = std::max(worstSeam, std::abs(horizon->HeightAt(edge.x, edge.z) -
                                                         ground->HeightAt(edge.x, edge.z)));
        EXPECT_LT(highestInside, -0.2f) << "level " << index;
        EXPECT_LT(worstSeam, 0.6f) << "level " << index;
        EXPECT_GT(horizon->HeightAt(half + 16, 0) - ground->HeightAt(half - 1, 0), 20)
            << "level " << index;
    }
}

// A platform with nothing around it, a floor below the world and a start point.
void LedgeAboveNothing(World& world) {
    AddBox(world, "Ledge", {0, -0.5f, 0}, {6, 1, 6});
    world.InstantiateDefinition(nlohmann::json::parse(
        R"({"name": "World Floor", "position": [0, -30, 0], "components": [{"type": "WorldFloor"}]})"));
    GameObject* start = world.CreateObject("Start");
    start->transform().SetPositionAndRotation({1, 0, -1}, math::Euler(0, 270, 0));
    start->AddComponent<NetworkStartPosition>();
}

TEST(WorldEdge, APlayerWhoFallsBelowTheWorldComesBackAtAStartPointUnhurt) {
    MovementSession session(1, LedgeAboveNothing);
    ASSERT_TRUE(session.Start());
    PlayerMovement* own = session.own(0);
    PlayerMovement* server = session.onServer(0);
    session.clients[0].Hold(K::W);  // off the ledge northwards
    // Below -2 the player is already under the ledge, whose underside is at -1, so letting go of W
    // can no longer prevent the fall.
    ASSERT_TRUE(session.StepUntil([&] { return own->transform().position().y < -2; }));
    session.clients[0].Release(K::W);
    ASSERT_TRUE(session.StepUntil([&] { return server->route > 0; }, 1500));
    ASSERT_TRUE(session.StepUntil([&] { return own->route == server->route; }));
    // At 50 steps a second these are two more seconds, in which a second return or a hard landing
    // would show up in the route and health checks.
    session.Steps(100);
    EXPECT_LT(math::Distance(own->transform().position(), {1, 0, -1}), 0.1f);
    EXPECT_NEAR(own->transform().forward().x, -1, 0.01f) << "facing west, as the point does";
    EXPECT_EQ(server->health->current(), 100) << "the fall's speed did not come along";
    EXPECT_EQ(server->route, 1) << "once";
    EXPECT_TRUE(session.server.log->ContainsFragment(LogLevel::Info, "fell out of the world"));
}

}  // namespace
}  // namespace kestrow::testing
