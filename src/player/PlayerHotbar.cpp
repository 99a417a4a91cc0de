#include "player/PlayerHotbar.h"

#include <algorithm>

#include "items/ScriptableItem.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerInventory.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerHotbar) {
    type.Base<ItemContainer>();
    type.Ref("player", &PlayerHotbar::player);
    type.Ref("audioSource", &PlayerHotbar::audioSource);
    type.Ref("health", &PlayerHotbar::health);
    type.Ref("inventory", &PlayerHotbar::inventory);
    type.Ref("equipment", &PlayerHotbar::equipment);
    type.Field("size", &PlayerHotbar::size);
    type.Field("defaultItems", &PlayerHotbar::defaultItems);
    type.Field("keys", &PlayerHotbar::keys);
}

std::vector<ItemSlot> PlayerHotbar::DefaultSlots() const {
    std::vector<ItemSlot> result(static_cast<size_t>(std::max(size, 0)));
    for (size_t i = 0; i < result.size() && i < defaultItems.size(); ++i)
        if (defaultItems[i]) result[i] = ItemSlot{Item(*defaultItems[i]), 1};
    return result;
}

}  // namespace kestrow
