// The login handshake between a server world and client worlds over loopback, with
// the server's real database file.
#include <gtest/gtest.h>

#include "core/Utils.h"
#include "support/KestrowSession.h"
#include "support/WorldStepper.h"

namespace kestrow::testing {
namespace {

// Steps to the first change of state each time instead of looking once at the end, which is what
// proves the order Offline, Handshake, Lobby.
TEST(LoginHandshake, RunsFromConnectToTheCharacterListInOrder) {
    KestrowSession session;
    ASSERT_TRUE(session.StartServer());
    KestrowPeer& client = session.client(0);
    EXPECT_EQ(client.manager->state, NetworkState::Offline);
    ASSERT_TRUE(session.StartClient(0, "alice", "secret"));
    EXPECT_EQ(client.manager->state, NetworkState::Offline);  // not before the connection is up

    // The wait ends at the first state that is not Offline, so a client that jumped straight to
    // Lobby would fail the next check instead of slipping through.
    ASSERT_TRUE(session.StepUntil([&] { return client.manager->state != NetworkState::Offline; }));
    EXPECT_EQ(client.manager->state, NetworkState::Handshake);
    EXPECT_TRUE(client.log->Contains(LogLevel::Info, "login message was sent"));
    EXPECT_FALSE(client.client().connection()->isAuthenticated());

    ASSERT_TRUE(session.StepUntil([&] { return client.manager->state == NetworkState::Lobby; }));
    EXPECT_TRUE(client.client().connection()->isAuthenticated());
    EXPECT_TRUE(client.log->Contains(LogLevel::Info, "characters available:0"));
    ASSERT_TRUE(client.manager->charactersAvailableMsg.has_value());
    EXPECT_EQ(client.manager->charactersAvailableMsg->characters,
              std::vector<CharactersAvailableMsg::CharacterPreview>{});

    KestrowPeer& server = session.server();
    EXPECT_TRUE(server.log->Contains(LogLevel::Info, "login successful: alice"));
    NetworkConnectionToClient* connection = session.ConnectionOf("alice");
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->isAuthenticated());
    EXPECT_EQ(server.manager->lobby.size(), 1u);
    // The account is created with an argon2id string of the client's hash, never the hash.
    const std::string clientHash = Utils::PBKDF2Hash("secret", "mokra_sol_spice2alice");
    const std::string stored = session.OpenFile()
                                   .execAndGet("SELECT password FROM accounts WHERE name = 'alice'")
                                   .getString();
    // With a start of 0, rfind can match only at position 0, so the result is 0 for a stored
    // string that begins with the marker and npos for anything else.
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << stored;
    EXPECT_EQ(stored.find(clientHash), std::string::npos);
    // No secret reaches a log line on either side.
    for (KestrowPeer* peer : {&server, &client})
        for (const LogLine& line : peer->log->Lines()) {
            EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(clientHash), std::string::npos) << line.text;
        }
}

// Each refusal closes the connection from the client's side, shows the text and then
// "Disconnected.", and leaves nothing of the connection in the server's lobby.
struct Refusal {
    // Labels the failure messages and, stripped to letters and digits, names the test, so two
    // cases must still differ after the stripping.
    const char* what;
    std::string account;
    std::string password;
    std::string error;
    bool outdated = false;  // the client runs another version
    bool banBob = false;
};

class LoginRefusal : public ::testing::TestWithParam<Refusal> {};

// Client 0 stays logged in as alice for the whole test, so the server has a lobby entry that a
// refusal must leave alone. Client 1 first creates bob's account, leaves, and then makes the login
// under test.
TEST_P(LoginRefusal, EndsWithTheErrorAndTheClientHangingUp) {
    const Refusal& refusal = GetParam();
    KestrowSession session(2);
    ASSERT_TRUE(session.StartServer());
    // Known accounts: "alice" with "secret" (still in the lobby) and "bob" with "secret".
    ASSERT_TRUE(session.LogIn(0, "alice"));
    ASSERT_TRUE(session.LogIn(1, "bob"));
    session.client(1).manager->StopClient();
    // Bob has to be out of the lobby first. Otherwise his next login could meet "already logged
    // in" instead of the "invalid account" that two of the cases expect.
    ASSERT_TRUE(session.StepUntil([&] { return session.server().manager->lobby.size() == 1; }));
    if (refusal.banBob)
        session.OpenFile().exec("UPDATE accounts SET banned = 1 WHERE name = 'bob'");
    KestrowPeer& client = session.client(1);
    // The popups are compared as a whole list below, so those of the first login and stop must go.
    client.popups.clear();
    if (refusal.outdated) client.authenticator->applicationVersion += ".1";
    const std::string& expected = refusal.error;
    ASSERT_TRUE(session.StartClient(1, refusal.account, refusal.password));
    ASSERT_TRUE(session.AwaitOffline(1)) << refusal.what;
    EXPECT_EQ(session.ClientErrors(1).back(), expected) << refusal.what;
    EXPECT_EQ(client.popups, (std::vector<std::string>{expected, "Disconnected."}));
    EXPECT_TRUE(client.log->Contains(LogLevel::Info, "OnClientDisconnect"));
    ASSERT_TRUE(
        session.StepUntil([&] { return session.server().server().connections().size() == 1; }));
    EXPECT_EQ(session.server().manager->lobby.size(), 1u);  // alice only
}

// The trailing flags are positional, outdated and then banBob, which is why the banned case spells
// out false before true. The name of 17 characters is one past the longest allowed.
INSTANTIATE_TEST_SUITE_P(
    EveryCheck, LoginRefusal,
    ::testing::Values(Refusal{"another version", "carol", "secret", "outdated version", true},
                      Refusal{"17 characters", "abcdefghijklmnopq", "secret",
                              "account name not allowed"},
                      Refusal{"a dot", "car.ol", "secret", "account name not allowed"},
                      Refusal{"a blank", "car ol", "secret", "account name not allowed"},
                      Refusal{"a non-ASCII letter", "carö", "secret", "account name not allowed"},
                      Refusal{"empty", "", "secret", "account name not allowed"},
                      Refusal{"another password", "bob", "guess", "invalid account"},
                      Refusal{"banned", "bob", "secret", "invalid account", false, true},
                      Refusal{"in the lobby", "alice", "secret", "already logged in"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "a non-ASCII letter"
        // becomes "anonASCIIletter". The cast is needed because isalnum is undefined for negative
        // char values.
        std::string name;
        for (char c : std::string(info.param.what))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

// "Alice" and "alice" must end as two accounts. If the case were ignored, the second login would
// hit the first account, with another password and already in the lobby, and be refused.
TEST(LoginHandshake, AccountNamesAreCaseSensitiveAndAnEmptyPasswordIsAPassword) {
    KestrowSession session(3);
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.LogIn(0, "Alice", ""));
    ASSERT_TRUE(session.LogIn(1, "alice", "secret"));
    ASSERT_TRUE(session.LogIn(2, "abcdefghijklmnop"));  // 16 characters is the longest
    EXPECT_EQ(session.server().manager->lobby.size(), 3u);
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM accounts"), 3);
}

TEST(LoginHandshake, AnotherSaltMakesEveryStoredAccountRefuseThatClient) {
    KestrowSession session(2);
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.LogIn(0, "alice"));
    session.client(0).manager->StopClient();
    // The client's hash is made from the password and a salt joined with the account name, so the
    // same password under another salt no longer matches what the first login stored.
    session.client(1).authenticator->passwordSalt = "another_salt_123";
    ASSERT_TRUE(session.StartClient(1, "alice", "secret"));
    ASSERT_TRUE(session.AwaitOffline(1));
    EXPECT_EQ(session.LastClientError(1), "invalid account");
}

TEST(LoginHandshake, ServerHearsOneLoginPerConnection) {
    KestrowSession session;
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.LogIn(0, "alice"));
    KestrowPeer& client = session.client(0);
    // A correct hash and the right version make this a login that would create bob if the server
    // listened, so the missing account shows that the message was ignored.
    const std::string hash = Utils::PBKDF2Hash("secret", "mokra_sol_spice2bob");
    ASSERT_TRUE(
        client.client().Send(LoginMsg{"bob", hash, client.authenticator->applicationVersion}));
    // The client is told nothing about an ignored login, so there is no event to wait for and a
    // fixed time is stepped.
    session.StepFor(0.5);
    EXPECT_EQ(session.server().manager->lobby.size(), 1u);
    EXPECT_EQ(session.ConnectionOf("bob"), nullptr);
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM accounts WHERE name = 'bob'"), 0);
    EXPECT_TRUE(session.ClientErrors(0).empty());
    EXPECT_EQ(client.manager->state, NetworkState::Lobby);
}

// The slow password checks of a burst of logins are spread over the frames.
TEST(LoginHandshake, BurstOfLoginsIsCheckedAFewPerFrame) {
    constexpr int kClients = 5;
    KestrowSession session(kClients);
    ASSERT_TRUE(session.StartServer());
    KestrowPeer& server = session.server();
    // Every login is on its way before the server reads any of them.
    for (int i = 0; i < kClients; ++i) {
        ASSERT_TRUE(session.StartClient(i, "player" + std::to_string(i), "secret"));
        KestrowPeer& client = session.client(i);
        // Steps this client's world alone. The server's world stands still meanwhile, so the
        // logins pile up instead of being handled as they come.
        WorldStepper({client.world.get()}, KestrowSession::kFrameCap).StepUntil([&] {
            return client.manager->state == NetworkState::Handshake;
        });
        ASSERT_EQ(client.manager->state, NetworkState::Handshake);
    }
    size_t admitted = 0;
    size_t mostWaiting = 0;
    for (int frame = 0; frame < KestrowSession::kFrameCap && admitted < kClients; ++frame) {
        server.world->Step(kFrame);
        const size_t now = server.manager->lobby.size();
        // The growth of the lobby is this frame's number of admissions: from 1 to 3 is 2. The
        // values are unsigned, so a lobby that shrank would wrap to a huge number and fail here
        // too.
        EXPECT_LE(now - admitted, static_cast<size_t>(server.authenticator->loginChecksPerFrame))
            << "frame " << frame;
        mostWaiting = std::max(mostWaiting, server.authenticator->pendingLogins());
        admitted = now;
    }
    EXPECT_EQ(admitted, static_cast<size_t>(kClients));
    // At least one login must have been left over after a frame. Without this the test would also
    // pass with a limit too high to take effect.
    EXPECT_GE(mostWaiting, 1u);
    for (int i = 0; i < kClients; ++i)
        EXPECT_TRUE(session.StepUntil(
            [&] { return session.client(i).manager->state == NetworkState::Lobby; }));
}

// A connection that never logs in is closed once the time limit has passed on the
// server's clock; one that logged in stays.
TEST(LoginHandshake, ConnectionWithoutALoginIsClosedAfterTheTimeLimit) {
    KestrowSession session(1);
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.LogIn(0, "alice"));
    // This world has a bare NetworkClient and no manager or authenticator, so it connects and then
    // sends no login.
    World silentWorld(WorldOptions{.name = "silent"});
    NetworkClient& silent = silentWorld.AddService<NetworkClient>(silentWorld);
    ASSERT_TRUE(silent.Connect("127.0.0.1", session.server().server().port()));
    // The session's worlds in their order, then the silent one.
    WorldStepper all({session.server().world.get(), session.client(0).world.get(), &silentWorld},
                     KestrowSession::kFrameCap);
    all.StepUntil([&] { return session.server().server().connections().size() >= 2; });
    ASSERT_EQ(session.server().server().connections().size(), 2u);
    // Read when the server already lists the connection, so the limit may have started slightly
    // earlier. The checks at 9.9 and 10.1 seconds leave a tenth on either side of the 10.
    const double connected = session.server().world->time();
    while (session.server().world->time() < connected + 9.9)
        all.Step();
    EXPECT_TRUE(silent.isConnected());
    while (session.server().world->time() < connected + 10.1)
        all.Step();
    all.StepUntil([&] { return !silent.active(); });
    EXPECT_FALSE(silent.active());
    EXPECT_TRUE(session.server().log->ContainsFragment(LogLevel::Info, "no login within 10 s"));
    EXPECT_EQ(session.server().server().connections().size(), 1u);
    EXPECT_EQ(session.client(0).manager->state, NetworkState::Lobby);
    EXPECT_TRUE(session.client(0).client().isConnected());
}

}  // namespace
}  // namespace kestrow::testing
