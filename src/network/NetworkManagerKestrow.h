#pragma once
// The one component that runs the networked game, on top of the networking layer's
// manager. Client side it keeps the coarse connection state the screens read and
// the last character list; server side it keeps the lobby (connections that logged
// in but have no character in the world, with their account names) and serves it:
// the character list, create, delete and select (load from the database and make
// the player the connection's object). It saves every online player periodically,
// and a dropped player after its combat logout delay, during which the player
// object stays in the world.
//
// Every lobby handler re-checks its request (lobby membership, name, index, class)
// and answers a bad one with its ErrorMsg; the server never hangs up itself, the
// client does when the error says so.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network/AccountLeases.h"
#include "network/CharacterCreateMsg.h"
#include "network/CharacterDeleteMsg.h"
#include "network/CharacterSelectMsg.h"
#include "network/CharactersAvailableMsg.h"
#include "network/ErrorMsg.h"
#include "network/NetworkState.h"
#include "network/ServerInfo.h"
#include "persistence/Database.h"
#include "platform/engine/Event.h"
#include "platform/engine/TimerQueue.h"
#include "platform/net/NetworkManager.h"

namespace kestrow {

class GameObject;
class NetworkAuthenticatorKestrow;
class NetworkConnection;
class Player;

class NetworkManagerKestrow : public NetworkManager {
  public:
    NetworkState state = NetworkState::Offline;  // client
    // Server: logged-in connections without a character in the world, by account.
    std::map<NetworkConnectionToClient*, std::string> lobby;
    // The popup panel listens here: every text the user must see (errors, the loss
    // of the connection). A template wires it as ["@...:UIPopup.Show"].
    Event<const std::string&> uiPopup;
    // Server: a selected character has entered the world as its connection's player.
    Event<Player&> onPlayerEntered;
    std::vector<ServerInfo> serverList{{"Local", "127.0.0.1"}};
    float combatLogoutDelay = 5;  // seconds a dropped player stays after its last fight
    int32_t characterLimit = 4;   // live characters per account
    int32_t characterNameMaxLength = 16;
    float saveInterval = 60;  // seconds between two periodic saves
    // Refused move claims within PlayerMovement's window that close a player's
    // connection, for every player that enters (0: never); below 0 the class's own.
    int32_t maxRefusedMoves = -1;
    bool showDebugGUI = true;
    // The spawnable templates that carry a Player, in list order.
    std::vector<std::string> playerClasses;
    std::optional<CharactersAvailableMsg> charactersAvailableMsg;  // client: the last list

    // The world's manager, or null.
    static NetworkManagerKestrow* Of(World& world);

    void Awake() override;
    void Update() override;

    std::vector<std::string> FindPlayerClasses();
    // ASCII letters, digits and underscores, 1 to characterNameMaxLength of them.
    bool IsAllowedCharacterName(const std::string& characterName) const;
    // Client: connected but not yet marked ready.
    bool IsConnecting() const;

    // Server: one preview per live character of the account, in the database's order;
    // the index in this list is what select and delete requests name. None when the
    // database could not be read: an empty list would tell the player the characters
    // are gone.
    std::optional<CharactersAvailableMsg> MakeCharactersAvailableMessage(
        const std::string& account);
    // Server: a new character of the class at the next start position, with the
    // class's default items and full vitals; not spawned. Null without the template.
    Player* CreateCharacter(const std::string& classPrefab, const std::string& characterName,
                            const std::string& account);

    void OnServerCharacterCreate(NetworkConnectionToClient& connection,
                                 const CharacterCreateMsg& message);
    void OnServerCharacterSelect(NetworkConnectionToClient& connection,
                                 const CharacterSelectMsg& message);
    void OnServerCharacterDelete(NetworkConnectionToClient& connection,
                                 const CharacterDeleteMsg& message);
    void ServerSendError(NetworkConnectionToClient& connection, const std::string& error,
                         bool disconnect);
    void OnClientError(NetworkConnection& connection, const ErrorMsg& message);
    void OnClientCharactersAvailable(NetworkConnection& connection,
                                     const CharactersAvailableMsg& message);
    // Client: the server names its level; another level than this one is refused.
    void OnClientServerLevel(const std::string& sceneName);

    // Server: the periodic save of every online player (online = 1), the storages, the
    // furnaces and the placed structures, in one transaction, each group logged. The
    // frame copies the rows; the database's writer thread writes them. Skipped (logged)
    // while the previous one is still being written or a save waits for its retry.
    void Save();
    // Server: the last save before a deliberate shutdown: every player in the world,
    // those waiting out their logout delay too, saved as offline, then the storages,
    // furnaces and structures. The dedicated server calls it on SIGINT/SIGTERM before
    // the database closes; it returns once every queued write is done.
    void SaveOnShutdown();
    // Server: after `delay` seconds (at least until the next frame) saves the
    // connection's player as offline, leaves the lobby and destroys the player.
    void DoServerDisconnect(std::shared_ptr<NetworkConnectionToClient> connection, double delay);
    // Server: drops still waiting out their delay.
    size_t pendingDisconnects() const { return pendingDisconnects_.size(); }

    // Server: which accounts this server holds online in the store (see AccountLeases).
    AccountLeases& leases() { return leases_; }

    // Asks the frame loop to end the application.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Refuses to start while the item definitions did not load (two of one name) or
    // there are none (an empty or wrong folder): every stored slot would then load as
    // an item that no longer exists, and the next save would delete it.
    bool CanStartServer() override;
    void OnStartServer() override;
    void OnStopServer() override;
    void OnStartClient() override;
    void OnServerConnect(NetworkConnectionToClient& connection) override;
    void OnServerAddPlayer(NetworkConnectionToClient& connection) override;
    void OnServerDisconnect(NetworkConnectionToClient& connection) override;
    void OnClientConnect() override;
    void OnClientDisconnect() override;
    void OnClientSceneChanged() override;

  private:
    Database* database() const;
    NetworkAuthenticatorKestrow* kestrowAuthenticator() const;
    void ShareCombatLogoutDelay();
    bool TemplateHasPlayer(const std::string& templateName);
    const std::string* LobbyAccount(NetworkConnectionToClient& connection) const;
    std::string CreateRefusal(const std::string& account, const CharacterCreateMsg& message);
    std::optional<std::string> CharacterAt(NetworkConnectionToClient& connection,
                                           const std::string& account, int32_t index);
    void SelectCharacter(NetworkConnectionToClient& connection, const std::string& characterName);
    void DatabaseUnavailable(NetworkConnectionToClient& connection, const std::string& request,
                             bool disconnect = false);
    void SendCharacterList(NetworkConnectionToClient& connection, const std::string& account,
                           const std::string& request, bool disconnectOnFault);
    // A create or delete whose write is queued; answered once it is written.
    struct LobbyWrite {
        std::weak_ptr<NetworkConnectionToClient> connection;
        std::string account;
        std::string request;  // named in the log when the write fails
        Database::LaterWrite write;
    };
    void AnswerWhenWritten(NetworkConnectionToClient& connection, const std::string& account,
                           std::string request, Database::LaterWrite write);
    void AnswerLobbyWrites();
    void SaveWorld(bool online, const char* operation, const char* when, bool periodic);
    void FinishDisconnect(const std::shared_ptr<NetworkConnectionToClient>& connection);
    std::vector<Player*> OnlinePlayers() const;
    void FillDefaultSlots(Player& player);
    // A character saved in another world starts at this world's start position.
    void PlaceArrival(GameObject& object, const std::string& characterName);
    void StartLeases();
    void CloseLostAccounts();

    TimerId saveTimer_ = 0;
    TimerId leaseTimer_ = 0;
    AccountLeases leases_;
    std::map<NetworkConnectionToClient*, TimerId> pendingDisconnects_;
    std::deque<LobbyWrite> lobbyWrites_;  // in the order they were written
    bool quitRequested_ = false;
};

}  // namespace kestrow
