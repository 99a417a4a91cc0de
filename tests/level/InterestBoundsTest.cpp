// A crowd around one player: with room for two other players per connection,
// each client holds the nearest two, always whoever fights its player, and
// takes others in as the crowd thins. A dedicated server and six clients over
// loopback on a flat floor.
#include <gtest/gtest.h>

#include <set>

#include "level/MonsterSession.h"
#include "level/NetworkProximityGridChecker.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkServer.h"
#include "vitals/Combat.h"

namespace kestrow::testing {
namespace {

constexpr uint32_t kRoom = 2;

struct CrowdedSpawn : ::testing::Test {
    MonsterSession session{6};

    void SetUp() override {
        ASSERT_TRUE(session.Start());
        NetworkProximityGridChecker::grids(session.serverWorld())
            .bounds.most[size_t(ObservedKind::Player)] = kRoom;
        // Client 0 in the middle; the others at 2, 4, 6, 8 and 10 m, all in one cell.
        session.Place(0, {0, 0.1f, 0});
        for (int i = 1; i < 6; ++i)
            session.Place(i, {2.f * static_cast<float>(i), 0.1f, 0});
        session.StepFor(1.1);
    }
    // The other players that client i holds, by the index of their client.
    std::set<int> PlayersHeldBy(int i) {
        std::set<int> held;
        for (int other = 0; other < 6; ++other)
            if (other != i && session.clientCopy<Player>(i, session.player(other)))
                held.insert(other);
        return held;
    }
    size_t PlayerCopiesOn(int i) {
        size_t players = 0;
        for (auto& [netId, identity] :
             session.clients[size_t(i)].manager->client().objects().spawned())
            if (identity->GetComponent<Player>()) ++players;
        return players;
    }
};

TEST_F(CrowdedSpawn, EachClientHoldsOnlyTheNearestPlayersUpToTheBound) {
    EXPECT_EQ(PlayersHeldBy(0), (std::set<int>{1, 2}));
    EXPECT_EQ(PlayersHeldBy(5), (std::set<int>{3, 4}));
    for (int i = 0; i < 6; ++i)
        EXPECT_LE(PlayerCopiesOn(i), kRoom + 1) << "client " << i << ", its own player included";
}

TEST_F(CrowdedSpawn, WhoeverFightsThePlayerIsHeldBeyondTheNearest) {
    Player* far = session.player(5);
    far->combat->DealDamageAt(*session.player(0), 1, {}, {}, nullptr);
    session.StepFor(1.1);
    EXPECT_TRUE(PlayersHeldBy(0).contains(5)) << "the attacker at 10 m";
    EXPECT_TRUE(PlayersHeldBy(5).contains(0)) << "and its victim";
    EXPECT_LE(PlayerCopiesOn(0), kRoom + 1);
}

TEST_F(CrowdedSpawn, OthersEnterAsTheCrowdThins) {
    // The two nearest walk far away, out of every cell around.
    session.Place(1, {300, 0.1f, 300});
    session.Place(2, {-300, 0.1f, 300});
    session.StepFor(1.1);
    EXPECT_EQ(PlayersHeldBy(0), (std::set<int>{3, 4}));
    session.Place(1, {1, 0.1f, 0});
    session.StepFor(1.1);
    EXPECT_TRUE(PlayersHeldBy(0).contains(1)) << "the one that came back is nearest again";
    EXPECT_EQ(PlayersHeldBy(0).size(), kRoom);
}

TEST_F(CrowdedSpawn, AHeldPlayerKeepsItsPlaceUntilANewcomerIsAFifthNearer) {
    ASSERT_EQ(PlayersHeldBy(0), (std::set<int>{1, 2}));  // at 2 and 4 m
    session.Place(3, {3.4f, 0.1f, 0});                   // nearer than 4 m, by less than a fifth
    session.StepFor(1.1);
    EXPECT_EQ(PlayersHeldBy(0), (std::set<int>{1, 2}));
    session.Place(3, {3.0f, 0.1f, 0});  // a fifth nearer and more
    session.StepFor(1.1);
    EXPECT_EQ(PlayersHeldBy(0), (std::set<int>{1, 3}));
}

}  // namespace
}  // namespace kestrow::testing
