#pragma once
// The player's main item container (10 slots by default) and its default
// items. The commands that move, use and drop items, the drops themselves and
// the death, respawn and damage reactions arrive with the inventory panel;
// what is here is what creating, loading and saving a character need.
#include <cstdint>
#include <vector>

#include "items/Inventory.h"
#include "items/ItemSlot.h"
#include "items/ScriptableItemAndAmount.h"
#include "platform/input/KeyCode.h"

namespace kestrow {

class Player;

class PlayerInventory : public Inventory {
  public:
    Player* player = nullptr;
    int32_t size = 10;
    // Slot i of a new or respawned character holds entry i.
    std::vector<ScriptableItemAndAmount> defaultItems;
    // While one is held, a drag inside the inventory or the hotbar splits.
    std::vector<KeyCode> splitKeys{KeyCode::LeftShift, KeyCode::RightShift};
    float dropRadius = 1;
    int32_t dropSolverAttempts = 3;

    // The `size` slots of a new or respawned character: the defaults in
    // order, then fully empty slots.
    std::vector<ItemSlot> DefaultSlots() const;

    // A default entry written with amount 0 means one.
    void Awake() override;
};

}  // namespace kestrow
