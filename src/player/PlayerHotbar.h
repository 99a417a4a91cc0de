#pragma once
// The player's row of quick-access slots (10 by default) and which one is in
// the hand. Item use, the hotbar commands, the held and body models and the
// death and damage reactions arrive with the hotbar's own change; what is here
// is what creating, loading and saving a character and the animation need.
#include <cstdint>
#include <vector>

#include "items/ItemContainer.h"
#include "items/ItemSlot.h"
#include "platform/input/KeyCode.h"
#include "platform/net/SyncVar.h"

namespace kestrow {

class AudioSource;
class Health;
class Player;
class PlayerEquipment;
class PlayerInventory;
class ScriptableItem;

class PlayerHotbar : public ItemContainer {
  public:
    Player* player = nullptr;
    AudioSource* audioSource = nullptr;
    Health* health = nullptr;
    PlayerInventory* inventory = nullptr;
    PlayerEquipment* equipment = nullptr;
    int32_t size = 10;
    // A new character's hotbar holds one of item i in slot i.
    std::vector<const ScriptableItem*> defaultItems;
    // Key i selects or uses slot i.
    std::vector<KeyCode> keys{KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4,
                              KeyCode::Alpha5, KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8,
                              KeyCode::Alpha9, KeyCode::Alpha0};
    // The selected slot (dirty bit 0x1).
    SyncVar<int32_t> selection{this};

    // The `size` slots of a new character: one of each default, then empty slots.
    std::vector<ItemSlot> DefaultSlots() const;
};

}  // namespace kestrow
