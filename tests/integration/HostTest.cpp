// A host: the server and its own client in one world, through the same login and lobby.
#include <gtest/gtest.h>

#include "network/KestrowSession.h"

namespace kestrow::testing {
namespace {

// Plays login, lobby and world with server and client in a single world, so one Step moves both
// sides. It then sends a select from the world, a request that belongs to the lobby. The hang-up
// this causes ends the host's own connection and with it the server, and the test checks that
// mode, state, log and objects all show the stop.
TEST(Host, PlaysThroughTheLobbyAndStopsWhollyOnAnErrorThatHangsUp) {
    TempFolder folder;
    Peer host("host", folder.path());
    auto stepUntil = [&](auto done) {
        for (int i = 0; i < kFrameCap && !done(); ++i)
            host.world->Step(kFrame);
        return done();
    };
    host.authenticator->loginAccount = "alice";
    host.authenticator->loginPassword = "secret";
    ASSERT_TRUE(host.manager->StartHost());
    ASSERT_TRUE(stepUntil([&] { return host.manager->state == NetworkState::Lobby; }));
    EXPECT_TRUE(host.log->Contains(LogLevel::Info, "login successful: alice"));

    ASSERT_TRUE(host.client().Send(CharacterCreateMsg{"Aragorn", 0}));
    ASSERT_TRUE(stepUntil([&] {
        const auto& list = host.manager->charactersAvailableMsg;
        return list && list->characters && list->characters->size() == 1;
    }));
    ASSERT_TRUE(host.client().Ready());
    ASSERT_TRUE(host.client().Send(CharacterSelectMsg{0}));
    ASSERT_TRUE(stepUntil([&] { return host.manager->state == NetworkState::World; }));
    ASSERT_NE(Player::localPlayer(*host.world), nullptr);
    // Server and client share the world, so the local player is the very object in the server's
    // online list, not a copy.
    EXPECT_EQ(Player::localPlayer(*host.world), Player::onlinePlayers(*host.world)["Aragorn"]);

    ASSERT_TRUE(host.client().Send(CharacterSelectMsg{0}));
    ASSERT_TRUE(stepUntil([&] { return !host.server().active(); }));
    EXPECT_EQ(host.manager->mode(), NetworkManagerMode::Offline);
    EXPECT_EQ(host.manager->state, NetworkState::Offline);
    // The comparison is exact: the reason comes first, then the disconnect, and no other popup
    // during the whole run.
    EXPECT_EQ(host.popups, (std::vector<std::string>{"AddPlayer: not in lobby", "Disconnected."}));
    EXPECT_TRUE(host.log->Contains(LogLevel::Info, "OnStopServer"));
    host.world->Step(kFrame);
    EXPECT_TRUE(host.world->FindObjectsOfType<Player>().empty());
}

}  // namespace
}  // namespace kestrow::testing
