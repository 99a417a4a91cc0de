#pragma once
// A server world and client worlds, each built from the game's NetworkManager
// template (manager, handshake and database), joined over real loopback sockets and
// stepped in turn on their virtual clocks. The server's database lies in a folder of
// its own that outlives a server restart. Conditions are polled frame by frame up
// to a cap; nothing waits in real time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "FrameStep.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "persistence/DatabaseUrl.h"
#include "persistence/PostgresConnection.h"
#include "persistence/SqliteConnection.h"
#include "persistence/TempFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"

namespace kestrow::testing {

constexpr int kFrameCap = 600;

// One process of the test: its world, its log and its network manager object.
struct Peer {
    Peer(const std::string& name, const std::filesystem::path& dataFolder)
        : world(std::make_unique<World>(WorldOptions{.name = name, .dataFolder = dataFolder})),
          log(std::make_unique<LogCapture>(world->log())) {
        GameObject* object = world->Instantiate("NetworkManager");
        EXPECT_NE(object, nullptr);
        manager = object->GetComponent<NetworkManagerKestrow>();
        authenticator = object->GetComponent<NetworkAuthenticatorKestrow>();
        database = object->GetComponent<Database>();
        manager->port = 0;
        manager->networkAddress = "127.0.0.1";
        manager->uiPopup.AddListener([this](const std::string& text) { popups.push_back(text); });
    }
    // The world goes first: its shutdown still reaches the popup texts.
    ~Peer() { world->Shutdown(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    NetworkServer& server() const { return manager->server(); }
    NetworkClient& client() const { return manager->client(); }
    std::map<std::string, Player*>& onlinePlayers() const { return Player::onlinePlayers(*world); }
    // The client's own player object, or null.
    NetworkIdentity* localPlayer() const { return client().localPlayer(); }

    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
    NetworkManagerKestrow* manager = nullptr;
    NetworkAuthenticatorKestrow* authenticator = nullptr;
    Database* database = nullptr;
    std::vector<std::string> popups;
};

class KestrowSession {
  public:
    explicit KestrowSession(int clientCount = 1) {
        MakeServer();
        for (int i = 0; i < clientCount; ++i) {
            clientFolders_.push_back(std::make_unique<TempFolder>());
            clients_.push_back(std::make_unique<Peer>("client" + std::to_string(i + 1),
                                                      clientFolders_.back()->path()));
        }
    }

    Peer& server() { return *server_; }
    Peer& client(int i) { return *clients_[static_cast<size_t>(i)]; }
    const std::filesystem::path& serverFolder() const { return serverFolder_.path(); }

    bool StartServer() { return server_->manager->StartServer(); }

    // Stops the server as the client screens do (no save) and starts a new server
    // process on the same database folder.
    bool RestartServer() {
        server_->manager->StopServer();
        server_->world->Shutdown();
        server_.reset();
        MakeServer();
        return StartServer();
    }

    // Client i connects and sends its login; the answer arrives while stepping.
    bool StartClient(int i, const std::string& account, const std::string& password) {
        Peer& c = client(i);
        c.authenticator->loginAccount = account;
        c.authenticator->loginPassword = password;
        c.manager->port = server_->server().port();
        return c.manager->StartClient();
    }
    // Logs client i in and waits for its character list.
    bool LogIn(int i, const std::string& account, const std::string& password = "secret") {
        if (!StartClient(i, account, password)) return false;
        return StepUntil([&] { return client(i).manager->state == NetworkState::Lobby; });
    }
    // Waits until client i has hung up (after an error that says so, or a drop).
    bool AwaitOffline(int i) {
        return StepUntil([&] {
            return client(i).manager->state == NetworkState::Offline &&
                   !client(i).client().active();
        });
    }

    // Client i sends a lobby request and waits for the next character list or error.
    template <class M>
    bool Request(int i, const M& message) {
        Peer& c = client(i);
        c.manager->charactersAvailableMsg.reset();
        const size_t errors = ClientErrors(i).size();
        if (!c.client().Send(message)) return false;
        return StepUntil([&] {
            return c.manager->charactersAvailableMsg.has_value() || ClientErrors(i).size() > errors;
        });
    }
    // The texts of client i's "OnClientError: " lines, in order.
    std::vector<std::string> ClientErrors(int i) {
        std::vector<std::string> errors;
        for (const std::string& text : client(i).log->Texts(LogLevel::Info))
            if (text.rfind("OnClientError: ", 0) == 0) errors.push_back(text.substr(15));
        return errors;
    }
    std::string LastClientError(int i) {
        std::vector<std::string> errors = ClientErrors(i);
        return errors.empty() ? std::string() : errors.back();
    }
    // The names in client i's last character list.
    std::vector<std::string> ListedNames(int i) {
        std::vector<std::string> names;
        const auto& list = client(i).manager->charactersAvailableMsg;
        if (list && list->characters)
            for (const auto& preview : *list->characters)
                names.push_back(preview.name);
        return names;
    }
    // Creates a character of the first class from client i's lobby.
    bool Create(int i, const std::string& name) {
        return Request(i, CharacterCreateMsg{name, 0}) && client(i).manager->charactersAvailableMsg;
    }
    // Selects character `index` and waits until client i holds its player.
    bool Select(int i, int32_t index) {
        NetworkClient& c = client(i).client();
        if ((!c.ready() && !c.Ready()) || !c.Send(CharacterSelectMsg{index})) return false;
        return StepUntil([&] { return client(i).localPlayer() != nullptr; });
    }

    // The server's connection of the account: its lobby entry or its player's owner.
    NetworkConnectionToClient* ConnectionOf(const std::string& account) {
        for (auto& [connection, name] : server_->manager->lobby)
            if (name == account) return connection;
        for (auto& [name, player] : server_->onlinePlayers())
            if (player->account == account) return player->connectionToClient();
        return nullptr;
    }
    Player* ServerPlayer(const std::string& characterName) {
        auto& players = server_->onlinePlayers();
        auto it = players.find(characterName);
        return it == players.end() ? nullptr : it->second;
    }

    // One frame of every world: the server first, then each client.
    void Step() {
        server_->world->Step(kFrame);
        for (auto& c : clients_)
            c->world->Step(kFrame);
    }
    template <class Done>
    bool StepUntil(Done done, int cap = kFrameCap) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void StepFor(double seconds) {
        const double end = server_->world->time() + seconds - 1e-6;
        while (server_->world->time() < end)
            Step();
    }

    // The database file as an operator's tool would open it, once the server's queued
    // writes are done (the server writes on a thread of its own).
    SQLite::Database OpenFile() const {
        FlushServer();
        return SQLite::Database(serverFolder_.path() / "Database.sqlite", SQLite::OPEN_READWRITE);
    }
    // The one value of a query on a second connection to the server's store.
    int64_t Count(const std::string& sql) const {
        std::unique_ptr<SqlConnection> store = OpenStore();
        std::unique_ptr<SqlStatement> query = store->Prepare(sql);
        if (!query->Step()) return 0;
        const SqlValue value = query->Column(0);
        return value.kind == SqlValue::Kind::Float ? static_cast<int64_t>(value.real)
                                                   : value.integer;
    }
    // The server keeps its data in `url` (a restarted server too), from its next start on.
    void UseStore(const DatabaseUrl& url) {
        store_ = url;
        Database::UseStore(*server_->world, url);
    }
    // A second connection to the server's store, whichever it is, once the queued writes
    // are done.
    std::unique_ptr<SqlConnection> OpenStore() const {
        FlushServer();
        if (store_.isServer()) return std::make_unique<PostgresConnection>(store_.connection());
        return std::make_unique<SqliteConnection>(serverFolder_.path() / "Database.sqlite", 0,
                                                  server_->world->log());
    }
    // Waits for the server's queued database writes, before a check of the file or of
    // the lines the writes log.
    void FlushServer() const {
        // Through the world: a scene load may have replaced the peer's own database.
        if (Database* database = server_ ? Database::singleton(*server_->world) : nullptr)
            database->Flush();
    }

  private:
    void MakeServer() {
        server_ = std::make_unique<Peer>("server", serverFolder_.path());
        Database::UseStore(*server_->world, store_);
    }

    TempFolder serverFolder_;
    DatabaseUrl store_;
    std::unique_ptr<Peer> server_;
    std::vector<std::unique_ptr<TempFolder>> clientFolders_;
    std::vector<std::unique_ptr<Peer>> clients_;
};

}  // namespace kestrow::testing
