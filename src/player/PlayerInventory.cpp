#include "player/PlayerInventory.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "player/Player.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerInventory) {
    type.Base<Inventory>();
    type.Ref("player", &PlayerInventory::player);
    type.Field("size", &PlayerInventory::size);
    type.Field("defaultItems", &PlayerInventory::defaultItems);
    type.Field("splitKeys", &PlayerInventory::splitKeys);
    type.Field("dropRadius", &PlayerInventory::dropRadius);
    type.Field("dropSolverAttempts", &PlayerInventory::dropSolverAttempts);
}

std::vector<ItemSlot> PlayerInventory::DefaultSlots() const {
    std::vector<ItemSlot> result(static_cast<size_t>(std::max(size, 0)));
    for (size_t i = 0; i < result.size() && i < defaultItems.size(); ++i)
        result[i] = ItemSlot{Item(*defaultItems[i].item), defaultItems[i].amount};
    return result;
}

void PlayerInventory::Awake() {
    for (ScriptableItemAndAmount& entry : defaultItems)
        if (entry.item && entry.amount == 0) entry.amount = 1;
}

}  // namespace kestrow
