// The character lobby of NetworkManagerKestrow: the list, create, delete and select.
#include "network/AllowedName.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "persistence/RecordStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "player/PlayerMovement.h"
#include "vitals/Energy.h"

namespace kestrow {

namespace {
constexpr const char* kDatabaseUnavailable = "server database unavailable";
}  // namespace

bool NetworkManagerKestrow::TemplateHasPlayer(const std::string& templateName) {
    if (!world().templates().Contains(templateName)) return false;
    const nlohmann::json* definition = world().templates().Find(templateName);
    if (!definition || !definition->contains("components")) return false;
    for (const nlohmann::json& component : (*definition)["components"]) {
        if (!component.is_object() || !component.value("type", nlohmann::json()).is_string())
            continue;
        const ComponentTypeInfo* info =
            ComponentRegistry::Instance().Find(component["type"].get<std::string>());
        if (info && info->IsA("Player")) return true;
    }
    return false;
}

std::vector<std::string> NetworkManagerKestrow::FindPlayerClasses() {
    std::vector<std::string> classes;
    for (const std::string& name : spawnTemplates)
        if (TemplateHasPlayer(name)) classes.push_back(name);
    return classes;
}

bool NetworkManagerKestrow::IsAllowedCharacterName(const std::string& characterName) const {
    return IsAllowedName(characterName, characterNameMaxLength);
}

const std::string* NetworkManagerKestrow::LobbyAccount(
    NetworkConnectionToClient& connection) const {
    auto it = lobby.find(&connection);
    return it == lobby.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- the list

// A character whose class template is gone cannot be loaded as a preview; it stays
// in the list under its stored class, so the indices still match the database's
// order and its owner can delete it.
std::optional<CharactersAvailableMsg> NetworkManagerKestrow::MakeCharactersAvailableMessage(
    const std::string& account) {
    CharactersAvailableMsg message;
    Database* db = database();
    if (!db) return message;
    bool failed = false;
    const std::vector<std::string> names = db->CharactersForAccount(account, &failed);
    if (failed) return std::nullopt;
    std::vector<Player*> players;
    std::vector<std::pair<size_t, CharactersAvailableMsg::CharacterPreview>> unloadable;
    for (size_t i = 0; i < names.size() && !failed; ++i) {
        GameObject* object = db->CharacterLoad(names[i], playerClasses, true);
        if (Player* player = object ? object->GetComponent<Player>() : nullptr) {
            players.push_back(player);
            continue;
        }
        std::optional<Database::characters> row = db->CharacterRow(names[i], &failed);
        unloadable.push_back({i, {names[i], row ? row->classname : std::string()}});
    }
    message.Load(players);
    for (Player* player : players)
        world().Destroy(&player->gameObject());
    if (failed) return std::nullopt;
    for (const auto& [at, preview] : unloadable)  // ascending, so each lands at its index
        message.characters->insert(message.characters->begin() + static_cast<ptrdiff_t>(at),
                                   preview);
    return message;
}

// The list, or the database's refusal. At a login the client waits for the list to
// leave its handshake, so a refusal there closes the connection and the player may log
// in again; in the lobby the last list shown stays.
void NetworkManagerKestrow::SendCharacterList(NetworkConnectionToClient& connection,
                                              const std::string& account,
                                              const std::string& request, bool disconnectOnFault) {
    if (std::optional<CharactersAvailableMsg> list = MakeCharactersAvailableMessage(account))
        connection.Send(*list);
    else
        DatabaseUnavailable(connection, request, disconnectOnFault);
}

// ---------------------------------------------------------------- create

Player* NetworkManagerKestrow::CreateCharacter(const std::string& classPrefab,
                                               const std::string& characterName,
                                               const std::string& account) {
    GameObject* object = world().Instantiate(classPrefab);
    Player* player = object ? object->GetComponent<Player>() : nullptr;
    if (!player) {
        if (object) world().Destroy(object);
        world().log().Error("CreateCharacter: " + classPrefab + " is not a player class");
        return nullptr;
    }
    player->SetName(characterName);
    player->account = account;
    player->className = classPrefab;
    // A new character stands at the next start point and faces the way it faces.
    if (Transform* start = GetStartPosition())
        object->transform().SetPositionAndRotation(
            start->position(), math::Euler(0, math::EulerAngles(start->rotation()).y, 0));
    FillDefaultSlots(*player);
    for (Energy* energy : object->GetComponentsInChildren<Energy>(true))
        energy->SetCurrent(energy->max());
    return player;
}

void NetworkManagerKestrow::FillDefaultSlots(Player& player) {
    auto fill = [](SyncListItemSlot& list, const std::vector<ItemSlot>& slots) {
        for (const ItemSlot& slot : slots)
            list.Add(slot);
    };
    if (PlayerInventory* inventory = player.inventory)
        fill(inventory->slots, inventory->DefaultSlots());
    if (PlayerEquipment* equipment = player.equipment)
        fill(equipment->slots, equipment->DefaultSlots());
    if (PlayerHotbar* hotbar = player.hotbar) fill(hotbar->slots, hotbar->DefaultSlots());
}

// The first failing check's error, or empty when the character may be made.
std::string NetworkManagerKestrow::CreateRefusal(const std::string& account,
                                                 const CharacterCreateMsg& message) {
    Database* db = database();
    if (!IsAllowedCharacterName(message.name)) return "character name not allowed";
    // A check the file could not answer refuses: a name taken unseen would be overwritten.
    bool failed = false;
    if (!db || db->CharacterExists(message.name, &failed)) return "name already exists";
    if (failed) return kDatabaseUnavailable;
    const size_t count = db->CharactersForAccount(account, &failed).size();
    if (failed) return kDatabaseUnavailable;
    if (static_cast<int64_t>(count) >= characterLimit) return "character limit reached";
    if (message.classIndex < 0 || message.classIndex >= static_cast<int32_t>(playerClasses.size()))
        return "character invalid class";
    return {};
}

void NetworkManagerKestrow::OnServerCharacterCreate(NetworkConnectionToClient& connection,
                                                    const CharacterCreateMsg& message) {
    const std::string* lobbyAccount = LobbyAccount(connection);
    if (!lobbyAccount) return ServerSendError(connection, "CharacterCreate: not in lobby", true);
    const std::string account = *lobbyAccount;
    const std::string refusal = CreateRefusal(account, message);
    if (refusal == kDatabaseUnavailable)
        return DatabaseUnavailable(connection, "CharacterCreate " + message.name);
    if (!refusal.empty()) return ServerSendError(connection, refusal, false);
    Player* player = CreateCharacter(playerClasses[static_cast<size_t>(message.classIndex)],
                                     message.name, account);
    if (!player) return ServerSendError(connection, "character invalid class", false);
    Database::LaterWrite write = database()->QueueCharacterCreate(*player);
    world().Destroy(&player->gameObject());
    AnswerWhenWritten(connection, account, "CharacterCreate " + message.name, std::move(write));
}

// The answer goes out in this frame as before, unless a periodic save still to be written
// is ahead of the write: then in the first later frame in which it is done, in order.
void NetworkManagerKestrow::AnswerWhenWritten(NetworkConnectionToClient& connection,
                                              const std::string& account, std::string request,
                                              Database::LaterWrite write) {
    lobbyWrites_.push_back(
        {connection.shared_from_this(), account, std::move(request), std::move(write)});
    AnswerLobbyWrites();
}

void NetworkManagerKestrow::AnswerLobbyWrites() {
    Database* db = database();
    while (!lobbyWrites_.empty()) {
        bool ok = false;
        if (db && !db->Collect(lobbyWrites_.front().write, ok)) return;
        const LobbyWrite done = std::move(lobbyWrites_.front());
        lobbyWrites_.pop_front();
        std::shared_ptr<NetworkConnectionToClient> connection = done.connection.lock();
        if (!connection || connection->disconnected()) continue;
        if (!ok) {
            DatabaseUnavailable(*connection, done.request);
            continue;
        }
        SendCharacterList(*connection, done.account, done.request, false);
    }
}

// ---------------------------------------------------------------- select and delete

// The name at `index` of the account's list; none, after the refusal, for an index
// outside it.
std::optional<std::string> NetworkManagerKestrow::CharacterAt(NetworkConnectionToClient& connection,
                                                              const std::string& account,
                                                              int32_t index) {
    Database* db = database();
    bool failed = false;
    const std::vector<std::string> names =
        db ? db->CharactersForAccount(account, &failed) : std::vector<std::string>{};
    if (failed) {
        DatabaseUnavailable(connection, "character list of " + account);
        return std::nullopt;
    }
    if (index >= 0 && index < static_cast<int32_t>(names.size()))
        return names[static_cast<size_t>(index)];
    connection.Log(LogLevel::Info,
                   "invalid character index: " + account + " " + std::to_string(index));
    ServerSendError(connection, "invalid character index", false);
    return std::nullopt;
}

void NetworkManagerKestrow::OnServerCharacterSelect(NetworkConnectionToClient& connection,
                                                    const CharacterSelectMsg& message) {
    const std::string* account = LobbyAccount(connection);
    if (!account) {
        connection.Log(LogLevel::Info, "AddPlayer: not in lobby" + connection.ToString());
        return ServerSendError(connection, "AddPlayer: not in lobby", true);
    }
    if (std::optional<std::string> name = CharacterAt(connection, *account, message.value))
        SelectCharacter(connection, *name);
}

// A character whose class template is gone cannot enter the world; its owner is told
// so in the words of a bad class and stays in the lobby. A load the file failed is
// the database's refusal, so the player does not take a good character for a lost one.
void NetworkManagerKestrow::SelectCharacter(NetworkConnectionToClient& connection,
                                            const std::string& characterName) {
    bool failed = false;
    GameObject* object = database()->CharacterLoad(characterName, playerClasses, false, &failed);
    if (!object && failed)
        return DatabaseUnavailable(connection, "CharacterSelect " + characterName);
    if (!object) return ServerSendError(connection, "character invalid class", false);
    PlaceArrival(*object, characterName);
    if (auto* movement = object->GetComponent<PlayerMovement>(); movement && maxRefusedMoves >= 0)
        movement->maxRefusedMoves = maxRefusedMoves;
    if (!server().AddPlayerForConnection(connection, *object)) {
        world().log().Error("OnServerCharacterSelect: " + characterName +
                            " could not enter the world");
        world().Destroy(object);
        return;
    }
    lobby.erase(&connection);
    if (Player* player = object->GetComponent<Player>()) onPlayerEntered.Invoke(*player);
}

// Its items and vitals come along; its stored position is one of the world it was saved
// in. A world that cannot be read leaves the character where it stood.
void NetworkManagerKestrow::PlaceArrival(GameObject& object, const std::string& characterName) {
    const std::string saved = database()->CharacterWorld(characterName);
    if (saved.empty() || saved == database()->currentWorld()) return;
    world().log().Info(characterName + " arrives from world " + saved);
    if (Transform* start = GetStartPosition())
        object.transform().SetPositionAndRotation(
            start->position(), math::Euler(0, math::EulerAngles(start->rotation()).y, 0));
}

void NetworkManagerKestrow::OnServerCharacterDelete(NetworkConnectionToClient& connection,
                                                    const CharacterDeleteMsg& message) {
    const std::string* lobbyAccount = LobbyAccount(connection);
    if (!lobbyAccount) {
        connection.Log(LogLevel::Info, "CharacterDelete: not in lobby: " + connection.ToString());
        return ServerSendError(connection, "CharacterDelete: not in lobby", true);
    }
    const std::string account = *lobbyAccount;
    std::optional<std::string> name = CharacterAt(connection, account, message.value);
    if (!name) return;
    world().log().Info("delete character: " + *name);
    AnswerWhenWritten(connection, account, "CharacterDelete " + *name,
                      database()->QueueCharacterDelete(*name, account));
}

// The request changed nothing; the client stays in the lobby and may try again. The
// database has logged its own line; this one names the request and the cause.
void NetworkManagerKestrow::DatabaseUnavailable(NetworkConnectionToClient& connection,
                                                const std::string& request, bool disconnect) {
    Database* db = database();
    world().log().Error(request + " failed: " + kDatabaseUnavailable + ": " +
                        (db ? db->lastError() : std::string("no Database in the scene")));
    ServerSendError(connection, kDatabaseUnavailable, disconnect);
}

}  // namespace kestrow
