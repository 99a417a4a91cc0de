// The dedicated server on the default level: a client that speaks the wire protocol
// logs in, creates, lists, deletes and selects characters.
#include <gtest/gtest.h>

#include "app/DedicatedServer.h"
#include "support/KestrowSession.h"
#include "support/WorldStepper.h"

namespace kestrow::testing {
namespace {

// A server world and a client world live in one process, and one WorldStepper advances both, so
// messages travel only while it steps. The client logs in, then sends one lobby request at a time
// and waits for the server's new character list before the next. At the end the server's own
// player object is compared with the level's start positions.
TEST(DedicatedServerLobby, ClientPlaysTheWholeLobbyOnTheDefaultLevel) {
    TempFolder serverData;
    TempFolder clientData;
    LaunchOptions options;
    options.mode = LaunchMode::Server;
    options.level = 1;
    // Port 0 lets the system pick a free port; the client reads the real one from the running
    // server below.
    options.port = 0;
    World server(WorldOptions{.name = "server", .dataFolder = serverData.path()});
    ASSERT_TRUE(DedicatedServer(options).Start(server));
    NetworkManagerKestrow* serving = NetworkManagerKestrow::Of(server);
    ASSERT_NE(serving, nullptr);  // the level's own manager, with its database
    ASSERT_TRUE(serving->server().active());
    EXPECT_TRUE(std::filesystem::exists(serverData.path() / "Database.sqlite"));

    World client(WorldOptions{.name = "client", .dataFolder = clientData.path()});
    // Attached before the level loads, so errors logged during loading count in the last check
    // too.
    LogCapture clientLog(client.log());
    ASSERT_TRUE(client.scenes().Load(1));
    NetworkManagerKestrow* game = NetworkManagerKestrow::Of(client);
    ASSERT_NE(game, nullptr);
    auto* login = game->GetComponent<NetworkAuthenticatorKestrow>();
    login->loginAccount = "alice";
    login->loginPassword = "secret";
    game->networkAddress = "127.0.0.1";
    game->port = serving->server().port();
    WorldStepper worlds({&server, &client}, KestrowSession::kFrameCap);
    // The list is absent until the server first sends one, hence the null checks. The expected
    // counts run 0, 1, 2, 1, so each differs from the one before and an old list cannot end a wait
    // early.
    auto listed = [&](size_t count) {
        return worlds.StepUntil([&] {
            const auto& list = game->charactersAvailableMsg;
            return list && list->characters && list->characters->size() == count;
        });
    };
    ASSERT_TRUE(game->StartClient());
    ASSERT_TRUE(listed(0));
    ASSERT_TRUE(game->client().Send(CharacterCreateMsg{"Aragorn", 0}));
    ASSERT_TRUE(listed(1));
    ASSERT_TRUE(game->client().Send(CharacterCreateMsg{"Boromir", 0}));
    ASSERT_TRUE(listed(2));
    ASSERT_TRUE(game->client().Send(CharacterDeleteMsg{0}));
    ASSERT_TRUE(listed(1));
    EXPECT_EQ(game->charactersAvailableMsg->characters->front().name, "Boromir");
    ASSERT_TRUE(game->client().Ready());
    // Index 0 was Aragorn until his deletion; Boromir has since moved up to it.
    ASSERT_TRUE(game->client().Send(CharacterSelectMsg{0}));
    ASSERT_TRUE(worlds.StepUntil([&] { return game->state == NetworkState::World; }));

    // The character entered the world at one of the level's start positions.
    Player* boromir = Player::onlinePlayers(server)["Boromir"];
    ASSERT_NE(boromir, nullptr);
    bool atAStart = false;
    // The comparison is exact, so it relies on the player not having moved since entering.
    // Matching one start position is enough.
    for (GameObject* start : server.FindObjectsWithTag("StartPosition"))
        atAStart = atAStart || start->transform().position() == boromir->transform().position();
    EXPECT_TRUE(atAStart);
    EXPECT_EQ(clientLog.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace kestrow::testing
