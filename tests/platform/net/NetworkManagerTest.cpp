#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NetTestSession.h"
#include "RecordingManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/net/NetworkAuthenticator.h"
#include "platform/net/NetworkStartPosition.h"
#include "support/WorldStepper.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

struct PasswordMsg {
    static constexpr std::string_view kTypeName = "PasswordMsg";
    std::string password;
    void Serialize(NetworkWriter& writer) const { writer.WriteString(password); }
    bool Deserialize(NetworkReader& reader) { return reader.ReadString(password); }
};

// Carries no data: its arrival is the whole answer, so there is nothing to write or read.
struct WelcomeMsg {
    static constexpr std::string_view kTypeName = "WelcomeMsg";
    void Serialize(NetworkWriter&) const {}
    bool Deserialize(NetworkReader&) { return true; }
};

// Lets a client in when it sends the right password, then tells it so.
class PasswordAuthenticator : public NetworkAuthenticator {
  public:
    // What the client side sends. The server side compares with its own literal, so changing this
    // field on the client's component is enough to be turned away.
    std::string password = "secret";

    void OnStartServer() override {
        // This handler must run for a connection that is not authenticated yet, since it is what
        // accepts or rejects that connection.
        world().service<NetworkServer>()->RegisterHandler<PasswordMsg>(
            [this](NetworkConnectionToClient& connection, const PasswordMsg& message) {
                if (message.password != "secret") return ServerReject(connection);
                // The server accepts before it sends the welcome, so by the time the client
                // accepts itself the server side has already done so.
                ServerAccept(connection);
                connection.Send(WelcomeMsg{});
            },
            false);
    }
    void OnServerAuthenticate(NetworkConnectionToClient&) override {}  // waits for the password
    void OnStartClient() override {
        world().service<NetworkClient>()->RegisterHandler<WelcomeMsg>(
            [this](NetworkConnection&, const WelcomeMsg&) { ClientAccept(); }, false);
    }
    void OnClientAuthenticate() override {
        world().service<NetworkClient>()->Send(PasswordMsg{password});
    }
};

// A server world and a client world, each with a recording manager.
struct Managed : ::testing::Test, Stepping {
    Managed() : Stepping(NetSession::kFrameCap) {}

    LoggedWorld serverSide = MakeWorld("server");
    LoggedWorld clientSide = MakeWorld("client");
    RecordingManager* server = AddManager(*serverSide.world);
    RecordingManager* client = AddManager(*clientSide.world);

    void Step() override {
        serverSide.world->Step(frame());
        clientSide.world->Step(frame());
    }
    bool StartBoth() {
        if (!server->StartServer()) return false;
        client->port = server->server().port();
        return client->StartClient();
    }
};

}  // namespace

TEST_F(Managed, CallsTheMomentsOfAServerAndAClientInOrder) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(StepUntil([&] { return client->client().localPlayer() != nullptr; }));
    // The whole list is compared, so an extra, missing or reordered moment fails as well.
    EXPECT_EQ(server->moments,
              (std::vector<std::string>{"OnStartServer", "OnServerConnect connection(1)",
                                        "OnServerReady connection(1)",
                                        "OnServerAddPlayer connection(1)"}));
    EXPECT_EQ(client->moments, (std::vector<std::string>{"OnStartClient", "OnClientConnect"}));
    EXPECT_EQ(server->mode(), NetworkManagerMode::ServerOnly);
    EXPECT_EQ(client->mode(), NetworkManagerMode::ClientOnly);

    client->StopClient();
    EXPECT_EQ(client->moments.back(), "OnClientDisconnect");
    EXPECT_EQ(client->mode(), NetworkManagerMode::Offline);
    ASSERT_TRUE(StepUntil([&] { return server->Saw("OnServerDisconnect connection(1)"); }));
    // The search comes a step after the disconnect is recorded, which leaves a frame for the
    // player's object to go.
    Step();
    EXPECT_TRUE(serverSide.world->FindObjectsOfType<NetTestCreature>().empty());
    server->StopServer();
    EXPECT_EQ(server->moments.back(), "OnStopServer");
}

TEST_F(Managed, AClientThatLosesTheServerStopsItself) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(StepUntil([&] { return client->client().localPlayer() != nullptr; }));
    // Only the server is stopped here. The client has to notice the loss while stepping and go
    // through its own stop, without a call to StopClient.
    server->StopServer();
    ASSERT_TRUE(StepUntil([&] { return client->Saw("OnClientDisconnect"); }));
    EXPECT_TRUE(client->Saw("OnStopClient"));
    EXPECT_EQ(client->mode(), NetworkManagerMode::Offline);
    Step();
    EXPECT_TRUE(clientSide.world->FindObjectsOfType<NetTestCreature>().empty());
}

TEST_F(Managed, TheAuthenticatorDecidesBeforeTheGameHearsOfAConnection) {
    auto* serverAuth =
        serverSide.world->CreateObject("Auth")->AddComponent<PasswordAuthenticator>();
    auto* clientAuth =
        clientSide.world->CreateObject("Auth")->AddComponent<PasswordAuthenticator>();
    server->authenticator = serverAuth;
    client->authenticator = clientAuth;
    // Only the client's copy changes, so the server receives "guess" and rejects it. The game must
    // then see a disconnect on the client and no connect on either side.
    clientAuth->password = "guess";
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(StepUntil([&] { return client->Saw("OnClientDisconnect"); }));
    EXPECT_FALSE(server->Saw("OnServerConnect connection(1)"));
    EXPECT_FALSE(client->Saw("OnClientConnect"));

    clientAuth->password = "secret";
    ASSERT_TRUE(client->StartClient());
    ASSERT_TRUE(StepUntil([&] { return client->client().localPlayer() != nullptr; }));
    // The rejected attempt used up connection 1, so the second attempt is numbered 2 even though
    // it comes from the same client.
    EXPECT_TRUE(server->Saw("OnServerConnect connection(2)"));
    EXPECT_TRUE(server->server().FindConnection(2)->isAuthenticated());
    EXPECT_TRUE(client->Saw("OnClientConnect"));
}

TEST_F(Managed, StartingTwiceOrStoppingWhatDoesNotRunWarns) {
    ASSERT_TRUE(server->StartServer());
    EXPECT_FALSE(server->StartServer());
    // Starting a host is refused too, because the server half is already active.
    EXPECT_FALSE(server->StartHost());
    EXPECT_TRUE(
        serverSide.log->Contains(LogLevel::Warning, "StartServer: the network is already active"));
    client->StopServer();
    EXPECT_TRUE(
        clientSide.log->Contains(LogLevel::Warning, "StopServer: the server is not running"));
    client->StopHost();
    EXPECT_TRUE(clientSide.log->Contains(LogLevel::Warning, "StopHost: this world is not a host"));
    // The .invalid top-level domain is reserved and never resolves, so the start fails at the name
    // lookup. The mode must end at Offline and not stay half started.
    client->networkAddress = "no.such.host.invalid";
    EXPECT_FALSE(client->StartClient());
    EXPECT_EQ(client->mode(), NetworkManagerMode::Offline);
}

TEST_F(Managed, StartPositionsAreChosenInTurnOrAtRandom) {
    std::vector<Transform*> places;
    for (float x : {1.0f, 2.0f, 3.0f}) {
        GameObject* spot = serverSide.world->CreateObject("Spot");
        spot->transform().SetPosition({x, 0, 0});
        spot->AddComponent<NetworkStartPosition>();
        places.push_back(&spot->transform());
    }
    server->playerSpawnMethod = PlayerSpawnMethod::RoundRobin;
    std::vector<Transform*> turns;
    for (int i = 0; i < 4; ++i)
        turns.push_back(server->GetStartPosition());
    // Positions are taken in the order they were added and the turn wraps: the fourth call gives
    // the first place again.
    EXPECT_EQ(turns, (std::vector<Transform*>{places[0], places[1], places[2], places[0]}));

    server->playerSpawnMethod = PlayerSpawnMethod::Random;
    std::set<Transform*> seen;
    // With even draws the chance that 60 of them miss one of the three places is about 3 *
    // (2/3)^60, far below one in a billion, so a failure here is not bad luck.
    for (int i = 0; i < 60; ++i)
        seen.insert(server->GetStartPosition());
    EXPECT_EQ(seen, std::set<Transform*>(places.begin(), places.end()));

    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(StepUntil([&] { return client->client().localPlayer() != nullptr; }));
    const float x = client->client().localPlayer()->transform().position().x;
    // The method is still Random, so any of the three places is right. Comparing floats exactly
    // works because 1, 2 and 3 have exact representations.
    EXPECT_TRUE(x == 1 || x == 2 || x == 3) << x;

    serverSide.world->Destroy(&places[0]->gameObject());
    Step();
    // Three places less the destroyed one: a start position must leave the list with its object,
    // or a later player could be given a dangling transform.
    EXPECT_EQ(NetworkStartPosition::All(*serverSide.world).size(), 2u);
}

TEST(SceneChange, ClientsFollowTheServerToTheNewScene) {
    const auto content = std::filesystem::temp_directory_path() /
                         ("kestrow-net-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(content / "scenes");
    auto scene = [&](const char* name, int index, const char* object) {
        std::ofstream(content / "scenes" / (std::string(name) + ".json")) << nlohmann::json{
            {"name", name},
            {"buildIndex", index},
            {"objects",
             {{{"name", object},
               {"components",
                {{{"type", "NetworkIdentity"}},
                 {{"type", "NetTestCreature"}}}}}}}}.dump();
    };
    scene("Meadow", 0, "Well");
    scene("Cave", 1, "Stalactite");
    World serverWorld({.name = "server", .contentFolder = content});
    World clientWorld({.name = "client", .contentFolder = content});
    AddTestTemplates(serverWorld);
    AddTestTemplates(clientWorld);
    ASSERT_TRUE(serverWorld.scenes().Load("Meadow"));
    ASSERT_TRUE(clientWorld.scenes().Load("Meadow"));
    auto* server = AddManager(serverWorld);
    auto* client = AddManager(clientWorld);
    serverWorld.scenes().KeepAcrossLoads(server->gameObject());
    clientWorld.scenes().KeepAcrossLoads(client->gameObject());
    ASSERT_TRUE(server->StartServer());
    client->port = server->server().port();
    ASSERT_TRUE(client->StartClient());
    WorldStepper worlds{&serverWorld, &clientWorld};
    auto has = [&](const char* name) {
        GameObject* object = clientWorld.Find(name);
        return object && object->GetComponent<NetworkIdentity>()->isClient();
    };
    ASSERT_TRUE(worlds.StepUntil([&] { return has("Well") && client->client().localPlayer(); }));

    server->ServerChangeScene("Cave");
    ASSERT_TRUE(
        worlds.StepUntil([&] { return has("Stalactite") && client->client().localPlayer(); }));
    EXPECT_TRUE(client->Saw("OnClientSceneChanged"));
    EXPECT_EQ(clientWorld.scenes().active()->name, "Cave");
    EXPECT_EQ(clientWorld.Find("Well"), nullptr);
    std::filesystem::remove_all(content);
}
