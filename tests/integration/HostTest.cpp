// A host: the server and its own client in one world, through the same login and lobby.
#include <gtest/gtest.h>

#include "support/KestrowSession.h"
#include "support/WorldStepper.h"

namespace kestrow::testing {
namespace {

TEST(Host, PlaysThroughTheLobbyAndStopsWhollyOnAnErrorThatHangsUp) {
    TempFolder folder;
    KestrowPeer host("host", folder.path());
    // Server and client share this one world, so stepping it alone moves both ends of the
    // connection.
    WorldStepper alone({host.world.get()}, KestrowSession::kFrameCap);
    host.authenticator->loginAccount = "alice";
    host.authenticator->loginPassword = "secret";
    ASSERT_TRUE(host.manager->StartHost());
    ASSERT_TRUE(alone.StepUntil([&] { return host.manager->state == NetworkState::Lobby; }));
    EXPECT_TRUE(host.log->Contains(LogLevel::Info, "login successful: alice"));

    ASSERT_TRUE(host.client().Send(CharacterCreateMsg{"Aragorn", 0}));
    // The list may not have arrived yet, so it and its characters are tested before the size is
    // read.
    ASSERT_TRUE(alone.StepUntil([&] {
        const auto& list = host.manager->charactersAvailableMsg;
        return list && list->characters && list->characters->size() == 1;
    }));
    ASSERT_TRUE(host.client().Ready());
    ASSERT_TRUE(host.client().Send(CharacterSelectMsg{0}));
    ASSERT_TRUE(alone.StepUntil([&] { return host.manager->state == NetworkState::World; }));
    // Checked first because two null pointers would pass the comparison that follows.
    ASSERT_NE(Player::localPlayer(*host.world), nullptr);
    EXPECT_EQ(Player::localPlayer(*host.world), Player::onlinePlayers(*host.world)["Aragorn"]);

    // The same request that worked from the lobby is now sent from the world. The server answers
    // with an error and drops the connection, which for a host ends the server too.
    ASSERT_TRUE(host.client().Send(CharacterSelectMsg{0}));
    ASSERT_TRUE(alone.StepUntil([&] { return !host.server().active(); }));
    EXPECT_EQ(host.manager->mode(), NetworkManagerMode::Offline);
    EXPECT_EQ(host.manager->state, NetworkState::Offline);
    // The whole list is compared, so the reason must come before the disconnect notice and neither
    // may appear twice.
    EXPECT_EQ(host.popups, (std::vector<std::string>{"AddPlayer: not in lobby", "Disconnected."}));
    EXPECT_TRUE(host.log->Contains(LogLevel::Info, "OnStopServer"));
    // The search for leftover players comes a frame after the stop, leaving time for their removal
    // to finish.
    alone.Step();
    EXPECT_TRUE(host.world->FindObjectsOfType<Player>().empty());
}

}  // namespace
}  // namespace kestrow::testing
