/*
 * Turns one stored row back into an item slot and words the warnings for slots that cannot be
 * loaded or stored. Fill in the header calls Restore for each row whose index fits and logs one of
 * these texts when it drops a row; ToRows does the same for an item hash without a name.
 */
#include "persistence/SlotRows.h"

#include <algorithm>

#include "core/Extensions.h"
#include "items/ItemRegistry.h"

namespace kestrow {

std::optional<ItemSlot> SlotRows::Restore(const std::string& name, int32_t amount, int32_t ammo,
                                          int32_t durability) {
    // Rows keep the name, not the hash, so the key is computed again here on each load.
    const ScriptableItem* definition =
        ScriptableItem::dict().Find(Extensions::GetStableHashCode(name));
    if (!definition) return std::nullopt;
    Item item(*definition);
    item.ammo = ammo;
    // A stored 80 with a maximum of 50 becomes 50, while a stored 30 stays 30.
    item.durability = std::min(durability, definition->maxDurability);
    return ItemSlot{item, amount};
}

std::string SlotRows::SkippedSlot(std::string_view operation, int32_t slot,
                                  const std::string& owner, int32_t size) {
    return std::string(operation) + ": skipped slot " + std::to_string(slot) + " for " + owner +
           " because it's bigger than size " + std::to_string(size);
}

std::string SlotRows::SkippedItem(std::string_view operation, const std::string& name,
                                  const std::string& owner) {
    return std::string(operation) + ": skipped item " + name + " for " + owner +
           " because it doesn't exist anymore. If it wasn't removed intentionally then make "
           "sure it's in the Resources folder.";
}

std::string SlotRows::Unnamed(std::string_view operation, int32_t slot, const std::string& owner,
                              int32_t hash) {
    return std::string(operation) + ": skipped slot " + std::to_string(slot) + " for " + owner +
           " because no item definition has hash " + std::to_string(hash);
}

}  // namespace kestrow
