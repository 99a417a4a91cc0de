#include "network/NetworkManagerKestrow.h"

#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "persistence/Database.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/net/messages/SceneMsg.h"
#include "platform/render/Camera.h"
#include "player/CombatLogoutDelay.h"
#include "player/Player.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkManagerKestrow) {
    type.Base<NetworkManager>();
    type.EventField("uiPopup", &NetworkManagerKestrow::uiPopup);
    type.Field("serverList", &NetworkManagerKestrow::serverList);
    type.Field("combatLogoutDelay", &NetworkManagerKestrow::combatLogoutDelay);
    type.Field("characterLimit", &NetworkManagerKestrow::characterLimit);
    type.Field("characterNameMaxLength", &NetworkManagerKestrow::characterNameMaxLength);
    type.Field("saveInterval", &NetworkManagerKestrow::saveInterval);
    type.Field("maxRefusedMoves", &NetworkManagerKestrow::maxRefusedMoves);
    type.Field("showDebugGUI", &NetworkManagerKestrow::showDebugGUI);
    type.Method("Quit", &NetworkManagerKestrow::Quit);
}

NetworkManagerKestrow* NetworkManagerKestrow::Of(World& world) {
    return world.FindObjectOfType<NetworkManagerKestrow>(true);
}

void NetworkManagerKestrow::Awake() {
    NetworkManager::Awake();
    playerClasses = FindPlayerClasses();
    ShareCombatLogoutDelay();
}

// Player sits below this layer and reads the delay from the world's registry.
void NetworkManagerKestrow::ShareCombatLogoutDelay() {
    world().registry<CombatLogoutDelay>().seconds = combatLogoutDelay;
}

void NetworkManagerKestrow::Update() {
    if (client().active() && client().localPlayer()) state = NetworkState::World;
    if (!lobbyWrites_.empty()) AnswerLobbyWrites();
    if (server().active()) CloseLostAccounts();
}

Database* NetworkManagerKestrow::database() const {
    return Database::singleton(world());
}

NetworkAuthenticatorKestrow* NetworkManagerKestrow::kestrowAuthenticator() const {
    return dynamic_cast<NetworkAuthenticatorKestrow*>(authenticator);
}

bool NetworkManagerKestrow::IsConnecting() const {
    return client().active() && !client().ready();
}

void NetworkManagerKestrow::Quit() {
    quitRequested_ = true;
}

// ---------------------------------------------------------------- server moments

bool NetworkManagerKestrow::CanStartServer() {
    const ItemRegistry& items = ScriptableItem::dict();
    std::string cause;
    if (!items.built())
        cause = "two item definitions in " + items.folder().string() +
                " share a name (see the errors above)";
    else if (items.size() == 0)
        cause = "there are no item definitions in " + items.folder().string();
    if (cause.empty()) return true;
    world().log().Error("server cannot start: " + cause +
                        "; every stored item would load as missing and the next save would "
                        "delete it");
    return false;
}

void NetworkManagerKestrow::OnStartServer() {
    ShareCombatLogoutDelay();
    if (Database* db = database()) {
        db->Connect();
        // Before the scene's objects spawn, so the structures are in place with them.
        if (db->connected()) db->LoadStructures(spawnTemplates);
    } else {
        world().log().Error("OnStartServer: no Database in the scene, so nobody can log in");
    }
    NetworkServer& s = server();
    s.RegisterHandler<CharacterCreateMsg>(
        [this](NetworkConnectionToClient& c, const CharacterCreateMsg& m) {
            OnServerCharacterCreate(c, m);
        });
    s.RegisterHandler<CharacterSelectMsg>(
        [this](NetworkConnectionToClient& c, const CharacterSelectMsg& m) {
            OnServerCharacterSelect(c, m);
        });
    s.RegisterHandler<CharacterDeleteMsg>(
        [this](NetworkConnectionToClient& c, const CharacterDeleteMsg& m) {
            OnServerCharacterDelete(c, m);
        });
    StartLeases();
    // A zero or negative interval would make a timer that runs every frame.
    if (saveInterval > 0)
        saveTimer_ = InvokeRepeating(saveInterval, saveInterval, [this] { Save(); });
}

// No final save here: stopping from the screens keeps the last periodic save. A
// deliberate shutdown of the dedicated server calls SaveOnShutdown first.
void NetworkManagerKestrow::OnStopServer() {
    world().log().Info("OnStopServer");
    world().timers().Cancel(saveTimer_);
    saveTimer_ = 0;
    world().timers().Cancel(leaseTimer_);
    leaseTimer_ = 0;
    leases_.ReleaseAll(database());
    for (auto& [connection, timer] : pendingDisconnects_)
        world().timers().Cancel(timer);
    pendingDisconnects_.clear();
    lobbyWrites_.clear();
    lobby.clear();
}

void NetworkManagerKestrow::OnServerConnect(NetworkConnectionToClient& connection) {
    // The level first: a client on another level must not meet this level's objects.
    if (const SceneInfo* scene = world().scenes().active()) connection.Send(SceneMsg{scene->name});
    if (const std::string* account = LobbyAccount(connection))
        SendCharacterList(connection, *account, "character list of " + *account, true);
}

void NetworkManagerKestrow::OnServerAddPlayer(NetworkConnectionToClient&) {
    world().log().Warning("Use the CharacterSelectMsg instead");
}

void NetworkManagerKestrow::ServerSendError(NetworkConnectionToClient& connection,
                                            const std::string& error, bool disconnect) {
    connection.Send(ErrorMsg{error, disconnect});
}

// ---------------------------------------------------------------- saving and leaving

std::vector<Player*> NetworkManagerKestrow::OnlinePlayers() const {
    std::vector<Player*> players;
    for (const auto& [name, player] : Player::onlinePlayers(world()))
        if (!leases_.Lost(player->account)) players.push_back(player);
    return players;
}

// The frame only copies what is saved; the database's writer does the SQLite work. A
// save still being written when the next falls due (a disk that got slow) is let finish:
// the skipped one's state goes out with the next, which copies it anew.
void NetworkManagerKestrow::Save() {
    Database* db = database();
    if (db && db->periodicSaveInProgress()) {
        world().log().Warning("Save skipped: the last periodic save is still being written");
        return;
    }
    // The saves kept for their retry hold what this one would copy; it would only pile
    // up another copy of the world behind them.
    if (db && db->writeHealth().cannotWrite) {
        world().log().Warning("Save skipped: the database cannot be written (" +
                              db->writeHealth().reason + ")");
        return;
    }
    SaveWorld(true, "Save", "", true);
    // While the server runs the latest saves sit in the WAL; after this a copy of the
    // database file alone holds every completed save.
    if (db && server().active()) db->QueueCheckpoint(true);
}

// The chests and furnaces too: an item a player put into a chest since the last
// periodic save would otherwise be gone from both. The stop waits for the writes.
void NetworkManagerKestrow::SaveOnShutdown() {
    SaveWorld(false, "SaveOnShutdown", " on shutdown", false);
    // After the saves, in the writer's order: another world reads what was saved here.
    leases_.ReleaseAll(database());
    if (Database* db = database()) db->Flush();
}

// Players, chests, furnaces and structures in one transaction: an item moved between a
// player and a chest is then stored on exactly one side, whenever the process dies. A
// failing object is rolled back and named by the database; each group's line counts the
// objects kept.
void NetworkManagerKestrow::SaveWorld(bool online, const char* operation, const char* when,
                                      bool periodic) {
    if (!NetworkServer::Active(world(), operation)) return;
    if (Database* db = database()) db->QueueWorldSave(OnlinePlayers(), online, when, periodic);
}

void NetworkManagerKestrow::OnServerDisconnect(NetworkConnectionToClient& connection) {
    server().LogForAddress(connection.address(), LogLevel::Info,
                           "OnServerDisconnect " + connection.ToString());
    if (NetworkAuthenticatorKestrow* auth = kestrowAuthenticator())
        auth->OnServerDisconnect(connection);
    double delay = 0;
    if (NetworkIdentity* identity = connection.identity())
        if (Player* player = identity->GetComponent<Player>())
            delay = player->remainingLogoutTime();
    DoServerDisconnect(connection.shared_from_this(), delay);
}

// A delay of 0 still waits for the next frame: the disconnect arrives in the
// receive phase, before this frame's timers run.
void NetworkManagerKestrow::DoServerDisconnect(
    std::shared_ptr<NetworkConnectionToClient> connection, double delay) {
    NetworkConnectionToClient* key = connection.get();
    const uint64_t frame = world().clock().frameCount();
    const TimerId timer = Invoke(delay, [this, connection, frame] {
        if (world().clock().frameCount() == frame) {
            pendingDisconnects_[connection.get()] =
                Invoke(0, [this, connection] { FinishDisconnect(connection); });
            return;
        }
        FinishDisconnect(connection);
    });
    pendingDisconnects_[key] = timer;
}

void NetworkManagerKestrow::FinishDisconnect(
    const std::shared_ptr<NetworkConnectionToClient>& connection) {
    pendingDisconnects_.erase(connection.get());
    Database* db = database();
    std::string account;
    if (auto it = lobby.find(connection.get()); it != lobby.end()) account = it->second;
    if (NetworkIdentity* identity = connection->identity()) {
        Player* player = identity->GetComponent<Player>();
        if (player) account = player->account;
        // Queued: whatever reads this character next waits for it. The chests and
        // furnaces it changed go with it. A character another world took over is
        // not saved over its rows.
        if (player && db && !leases_.Lost(account))
            db->QueueLogoutSave(*player, "saved:" + player->name());
    }
    if (!account.empty()) leases_.Release(db, account);
    lobby.erase(connection.get());
    NetworkManager::OnServerDisconnect(*connection);
}

// ---------------------------------------------------------------- leases

void NetworkManagerKestrow::StartLeases() {
    leases_.Start();
    if (leases_.renewInterval <= 0) return;
    leaseTimer_ = InvokeRepeating(leases_.renewInterval, leases_.renewInterval, [this] {
        if (Database* db = database()) leases_.Renew(*db);
    });
}

// Another world took these accounts after this server failed to renew their leases:
// nothing of theirs is saved again from here, the client is told, and the connection is
// closed a second later should the client not hang up itself.
void NetworkManagerKestrow::CloseLostAccounts() {
    const std::vector<std::string> lost = leases_.Update(database());
    if (lost.empty()) return;
    std::vector<NetworkConnectionToClient*> closing;
    for (const std::string& account : lost) {
        world().log().Error("lease of " + account +
                            " was taken by another world; closing its connection unsaved");
        for (const auto& [connection, name] : lobby)
            if (name == account) closing.push_back(connection);
        for (const auto& [name, player] : Player::onlinePlayers(world()))
            if (player->account == account)
                if (NetworkConnectionToClient* connection = player->connectionToClient())
                    closing.push_back(connection);
    }
    for (NetworkConnectionToClient* connection : closing) {
        ServerSendError(*connection, "logged in to another world", true);
        Invoke(1,
               [weak = std::weak_ptr<NetworkConnectionToClient>(connection->shared_from_this())] {
                   if (auto connection = weak.lock(); connection && !connection->disconnected())
                       connection->Disconnect();
               });
    }
}

// ---------------------------------------------------------------- client moments

void NetworkManagerKestrow::OnStartClient() {
    NetworkClient& c = client();
    // The level scene holds this manager, so the client cannot load the server's
    // level itself; it tells the user and hangs up instead.
    c.onSceneMessage = [this](const std::string& sceneName) { OnClientServerLevel(sceneName); };
    c.RegisterHandler<ErrorMsg>(
        [this](NetworkConnection& connection, const ErrorMsg& m) { OnClientError(connection, m); },
        false);
    c.RegisterHandler<CharactersAvailableMsg>(
        [this](NetworkConnection& connection, const CharactersAvailableMsg& m) {
            OnClientCharactersAvailable(connection, m);
        });
}

// The character screen marks the client ready and picks a character; nothing here.
void NetworkManagerKestrow::OnClientConnect() {}
void NetworkManagerKestrow::OnClientSceneChanged() {}

void NetworkManagerKestrow::OnClientCharactersAvailable(NetworkConnection&,
                                                        const CharactersAvailableMsg& message) {
    charactersAvailableMsg = message;
    const size_t count = message.characters ? message.characters->size() : 0;
    world().log().Info("characters available:" + std::to_string(count));
    state = NetworkState::Lobby;
}

void NetworkManagerKestrow::OnClientError(NetworkConnection&, const ErrorMsg& message) {
    world().log().Info("OnClientError: " + message.text);
    uiPopup.Invoke(message.text);
    if (!message.causesDisconnect) return;
    if (mode() == NetworkManagerMode::Host) {
        StopHost();
    } else {
        StopClient();
    }
}

void NetworkManagerKestrow::OnClientServerLevel(const std::string& sceneName) {
    const SceneInfo* scene = world().scenes().active();
    if (client().isHost() || !scene || scene->name == sceneName) return;
    world().log().Warning("the server plays " + sceneName + ", this client is on " + scene->name);
    uiPopup.Invoke("This server plays " + sceneName + ", but you are on " + scene->name +
                   ". Go back to the menu and choose " + sceneName + " to join it.");
    StopClient();
}

// The local player's look parents the main camera; detached first, the camera
// survives the player object's removal.
void NetworkManagerKestrow::OnClientDisconnect() {
    world().log().Info("OnClientDisconnect");
    if (Camera* camera = Camera::Main(world()); camera && camera->transform().parent())
        camera->transform().SetParent(nullptr);
    uiPopup.Invoke("Disconnected.");
    NetworkManager::OnClientDisconnect();
    state = NetworkState::Offline;
}

}  // namespace kestrow
