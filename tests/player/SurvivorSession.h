#pragma once
// Players made from the shipped "Survivor" class the way the game makes a new
// character: named, their three slot lists filled with the class's defaults,
// then given to a connection (or spawned on a server alone).
#include <optional>
#include <string>

#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "support/NetSession.h"

namespace kestrow::testing {

inline void FillSlots(ItemContainer& container, const std::vector<ItemSlot>& slots) {
    for (const ItemSlot& slot : slots)
        container.slots.Add(slot);
}

inline Player* CreateSurvivor(World& world, const std::string& characterName) {
    GameObject* object = world.Instantiate("Survivor");
    Player* player = object ? object->GetComponent<Player>() : nullptr;
    if (!player) return nullptr;
    player->SetName(characterName);
    FillSlots(*player->inventory, player->inventory->DefaultSlots());
    FillSlots(*player->equipment, player->equipment->DefaultSlots());
    FillSlots(*player->hotbar, player->hotbar->DefaultSlots());
    return player;
}

// A new Survivor on the session's server, standing `at` when given, as the player
// of client i; null when either step fails.
inline Player* JoinSurvivor(NetSession& session, int client, const std::string& characterName,
                            std::optional<Vector3> at = std::nullopt) {
    Player* player = CreateSurvivor(session.serverWorld(), characterName);
    if (!player) return nullptr;
    if (at) player->transform().SetPosition(*at);
    const bool added =
        session.server->AddPlayerForConnection(session.connectionOf(client), player->gameObject());
    return added ? player : nullptr;
}

}  // namespace kestrow::testing
