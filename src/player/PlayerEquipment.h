#pragma once
// The items the player wears: one slot per slotInfo entry (head, chest, legs
// and feet by default), whose bonuses Equipment sums. The worn models, the
// inventory-equipment commands and the death, respawn and damage reactions
// arrive with the equipment panel; what is here is what creating, loading and
// saving a character need.
#include <vector>

#include "items/Equipment.h"
#include "items/ItemSlot.h"
#include "player/EquipmentInfo.h"

namespace kestrow {

class Animator;
class Transform;

class PlayerEquipment : public Equipment {
  public:
    Animator* animator = nullptr;  // the body's main animator
    std::vector<EquipmentInfo> slotInfo{{"Head", "", {nullptr, 0}},
                                        {"Chest", "", {nullptr, 0}},
                                        {"Legs", "", {nullptr, 0}},
                                        {"Feet", "", {nullptr, 0}}};

    // Where the item in the hand hangs; the hotbar refreshes it every frame.
    Transform* weaponMount = nullptr;

    // Shows the model of the slot's item at `location`, or nothing for an empty
    // slot. While the right model is there it only compares one name, so the
    // hotbar may call it every frame.
    void RefreshLocation(Transform& location, const ItemSlot& slot);
    // The worn model of slot `index` at its body location.
    void RefreshLocation(int32_t index);

    // One slot per slotInfo entry: its default item and amount, or empty.
    std::vector<ItemSlot> DefaultSlots() const;

    // A default item written with amount 0 means one.
    void Awake() override;

  private:
    void DetachAndDestroyFirstChild(Transform& location);
};

}  // namespace kestrow
