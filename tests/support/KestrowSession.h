#pragma once
// A server world and client worlds, each built from the game's NetworkManager
// template (manager, handshake and database), joined over real loopback sockets and
// stepped in turn on their virtual clocks. The server's database lies in a folder of
// its own that outlives a server restart. A client goes through the login and the
// lobby as a player does, request by request or the whole way into the world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "KestrowPeer.h"
#include "Stepping.h"
#include "network/CharacterCreateMsg.h"
#include "network/CharacterSelectMsg.h"
#include "persistence/Database.h"
#include "persistence/DatabaseUrl.h"
#include "persistence/PostgresConnection.h"
#include "persistence/SqliteConnection.h"
#include "persistence/TempFolder.h"
#include "platform/net/NetworkConnectionToClient.h"

namespace kestrow::testing {

class KestrowSession : public Stepping {
  public:
    static constexpr int kFrameCap = 600;

    explicit KestrowSession(int clientCount = 1) : Stepping(kFrameCap) {
        MakeServer();
        for (int i = 0; i < clientCount; ++i) {
            clientFolders_.push_back(std::make_unique<TempFolder>());
            clients_.push_back(std::make_unique<KestrowPeer>("client" + std::to_string(i + 1),
                                                             clientFolders_.back()->path()));
        }
    }

    KestrowPeer& server() { return *server_; }
    KestrowPeer& client(int i) { return *clients_[static_cast<size_t>(i)]; }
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
        KestrowPeer& c = client(i);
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
        KestrowPeer& c = client(i);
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
    // The whole way of a new player into the world: client i logs in as `account`,
    // makes `character` and selects it, until it holds its player.
    bool Play(int i, const std::string& account, const std::string& character) {
        return LogIn(i, account) && Create(i, character) && Select(i, 0);
    }
    // As Play, and on until the client's screens show the world.
    bool EnterWorld(int i, const std::string& account, const std::string& character) {
        return Play(i, account, character) &&
               StepUntil([&] { return client(i).manager->state == NetworkState::World; });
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
    void Step() override {
        server_->world->Step(frame());
        for (auto& c : clients_)
            c->world->Step(frame());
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
        server_ = std::make_unique<KestrowPeer>("server", serverFolder_.path());
        Database::UseStore(*server_->world, store_);
    }

    TempFolder serverFolder_;
    DatabaseUrl store_;
    std::unique_ptr<KestrowPeer> server_;
    std::vector<std::unique_ptr<TempFolder>> clientFolders_;
    std::vector<std::unique_ptr<KestrowPeer>> clients_;
};

}  // namespace kestrow::testing
