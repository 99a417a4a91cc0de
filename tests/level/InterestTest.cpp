// Who observes what on level 1 with players spread over it: a dedicated server
// and four clients over loopback, the level's terrain and wolves on every side.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "level/MonsterSession.h"
#include "level/NetworkProximityGridChecker.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkServer.h"
#include "platform/render/MeshShape.h"
#include "player/PlayerMovement.h"
#include "support/WorldStepper.h"

namespace kestrow::testing {
namespace {

void AddLevelOneTerrainAndWolves(World& world) {
    std::ifstream file(std::string(KESTROW_DATA_DIR) + "/scenes/level1.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    for (const nlohmann::json& object : scene["objects"])
        if (object.value("name", "") == "Terrain" || object.value("template", "") == "Wolf")
            world.InstantiateDefinition(object);
    PhysicsWorld::Of(world).SyncTransforms();
}

struct LevelOneInterest : ::testing::Test {
    MonsterSession session{4, AddLevelOneTerrainAndWolves};
    std::vector<NetworkProximityGridChecker*> checked;  // every checked object on the server

    void SetUp() override {
        ASSERT_TRUE(session.Start());
        for (auto* checker : session.serverWorld().FindObjectsOfType<NetworkProximityGridChecker>())
            if (checker->isServer()) checked.push_back(checker);
        ASSERT_EQ(checked.size(), 3u + 4u) << "three wolves and four players";
    }
    // Net ids that client i holds, against those its player's cell should see.
    void ExpectOnlyNearbyObjects(int i) {
        Player* own = session.player(i);
        const GridCell at = own->GetComponent<NetworkProximityGridChecker>()->cell();
        std::set<uint32_t> expected, seen;
        for (NetworkProximityGridChecker* object : checked)
            if (AreNeighbours(object->cell(), at)) expected.insert(object->netId());
        for (auto& [netId, identity] :
             session.clients[size_t(i)].manager->client().objects().spawned())
            if (identity->GetComponent<NetworkProximityGridChecker>()) seen.insert(netId);
        EXPECT_EQ(seen, expected) << "client " << i;
    }
    void ExpectEveryoneSeesOnlyNearbyObjects() {
        for (int i = 0; i < 4; ++i)
            ExpectOnlyNearbyObjects(i);
    }
};

TEST_F(LevelOneInterest, EachPlayerObservesOnlyTheObjectsOfItsOwnAndNeighbouringCells) {
    // By the camp, by each wolf of the level, and one corner far from all.
    session.Place(0, {0, 20, 0});
    session.Place(1, {40, 20, -45});
    session.Place(2, {-45, 20, 38});
    session.Place(3, {-70, 20, -70});
    session.StepFor(1.1);
    ExpectEveryoneSeesOnlyNearbyObjects();
    Player* far = session.player(3);
    EXPECT_EQ(session.clientCopy<Player>(0, far), nullptr) << "the far corner is out of sight";
}

TEST_F(LevelOneInterest, APlayerCrossingIntoANewNeighbourhoodIsSeenThereWithinASecond) {
    session.Place(0, {0, 20, 0});
    session.Place(1, {40, 20, -45});
    session.Place(2, {-45, 20, 38});
    session.Place(3, {-70, 20, -70});
    session.StepFor(1.1);
    // The far player walks over to the wolf by the hills in the north-west.
    session.Place(3, {-45, 20, 45});
    session.StepFor(1.0);
    ExpectEveryoneSeesOnlyNearbyObjects();
    EXPECT_NE(session.clientCopy<Player>(2, session.player(3)), nullptr);
    EXPECT_NE(session.clientCopy<Player>(3, session.player(2)), nullptr);
}

TEST_F(LevelOneInterest, AForceHiddenWolfVanishesAtItsNextCheckAndIsRefusedToNewcomers) {
    session.Place(0, {40, 20, -40});
    session.StepFor(1.1);
    NetworkProximityGridChecker* wolf = nullptr;
    for (NetworkProximityGridChecker* object : checked)
        if (object->gameObject().name() == "Wolf 1") wolf = object;
    ASSERT_NE(wolf, nullptr);
    ASSERT_NE(session.clientCopy<Monster>(0, wolf), nullptr);
    wolf->forceHidden = true;
    session.StepFor(wolf->visUpdateInterval + 0.1);
    EXPECT_EQ(session.clientCopy<Monster>(0, wolf), nullptr);
    session.Place(1, {40, 20, -45});
    session.StepFor(1.1);
    EXPECT_EQ(session.clientCopy<Monster>(1, wolf), nullptr) << "a newcomer is refused too";
    wolf->forceHidden = false;
    session.StepFor(wolf->visUpdateInterval + 0.1);
    EXPECT_NE(session.clientCopy<Monster>(0, wolf), nullptr);
    EXPECT_NE(session.clientCopy<Monster>(1, wolf), nullptr);
}

}  // namespace
}  // namespace kestrow::testing

namespace kestrow::testing {
namespace {

// On a host the host's own client shares the server's objects: one out of
// its player's sight is not destroyed but no longer drawn.
TEST(HostInterest, AnObjectOutOfTheHostPlayersSightIsHiddenFromDrawingAndShownWhenNear) {
    MovementPeer host = MakeMovementPeer("host", AddNavigableFloor);
    host.manager->playerTemplate = "Survivor";
    ASSERT_TRUE(host.manager->StartHost());
    WorldStepper alone{host.world.get()};
    alone.StepUntil([&] { return Player::localPlayer(*host.world) != nullptr; }, 100);
    Player* own = Player::localPlayer(*host.world);
    ASSERT_NE(own, nullptr);
    auto drawn = [](GameObject& object) {
        for (MeshShape* shape : object.GetComponentsInChildren<MeshShape>(true))
            if (!shape->enabled()) return false;
        return true;
    };
    GameObject* near = host.world->Instantiate("Wolf", {0, 0, 20}, Quaternion(1, 0, 0, 0));
    GameObject* far = host.world->Instantiate("Wolf", {-60, 0, 60}, Quaternion(1, 0, 0, 0));
    NetworkServer& server = host.manager->server();
    ASSERT_TRUE(server.Spawn(*near) && server.Spawn(*far));
    alone.Step();
    EXPECT_TRUE(drawn(*near));
    EXPECT_FALSE(drawn(*far)) << "two cells away";
    own->movement->Warp({-35, 0, 35});
    alone.Steps(5);
    EXPECT_TRUE(drawn(*far));
    EXPECT_TRUE(drawn(*near)) << "still a neighbouring cell";
}

}  // namespace
}  // namespace kestrow::testing
