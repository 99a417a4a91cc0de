#pragma once
// Between a container's slots and its rows: one row per non-empty slot, keyed by the
// owner's name and the slot index, the item stored by its definition's name. Shared by
// the character containers and the storages, whose rows differ only in the owner column.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/ItemSlot.h"
#include "items/ScriptableItem.h"
#include "persistence/ItemNames.h"
#include "platform/engine/Logger.h"

namespace kestrow {

class SlotRows {
  public:
    // The slot a stored row describes: a fresh item of the named definition with the row's
    // ammo, its durability capped at the definition's maximum, and the amount as stored
    // (the stack limit may have been lowered since). None when the definition is gone.
    static std::optional<ItemSlot> Restore(const std::string& name, int32_t amount, int32_t ammo,
                                           int32_t durability);

    // `size` empty slots filled from the rows, in the order given; a later row for the same
    // index wins. Rows outside the container or naming a removed item are skipped, with a
    // warning that starts with `operation` ("LoadInventory"), or silently when it is empty.
    template <class Row>
    static std::vector<ItemSlot> Fill(const std::vector<Row>& rows, int32_t size,
                                      const std::string& owner, std::string_view operation,
                                      const Logger& log) {
        std::vector<ItemSlot> slots(static_cast<size_t>(size > 0 ? size : 0));
        for (const Row& row : rows) {
            if (row.slot < 0 || row.slot >= size) {
                if (!operation.empty()) log.Warning(SkippedSlot(operation, row.slot, owner, size));
            } else if (auto slot = Restore(row.name, row.amount, row.ammo, row.durability)) {
                slots[static_cast<size_t>(row.slot)] = *slot;
            } else if (!operation.empty()) {
                log.Warning(SkippedItem(operation, row.name, owner));
            }
        }
        return slots;
    }

    // One row per slot with an amount above 0, the item named by `names` (the writer's own
    // table, so this runs on the writer as well). A slot whose item hash has no definition
    // cannot be stored by name; it is left out with a warning rather than written nameless.
    template <class Row, class Base>
    static std::vector<Row> ToRows(std::string Base::*ownerColumn, const std::string& owner,
                                   const std::vector<ItemSlot>& slots, const ItemNames& names,
                                   std::string_view operation, const Logger& log) {
        std::vector<Row> rows;
        rows.reserve(slots.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            const ItemSlot& slot = slots[i];
            if (slot.amount <= 0) continue;
            const std::string* name = names.Find(slot.item.hash);
            if (!name) {
                log.Warning(Unnamed(operation, static_cast<int32_t>(i), owner, slot.item.hash));
                continue;
            }
            Row row{};
            row.*ownerColumn = owner;
            row.slot = static_cast<int32_t>(i);
            row.name = *name;
            row.amount = slot.amount;
            row.ammo = slot.item.ammo;
            row.durability = slot.item.durability;
            rows.push_back(std::move(row));
        }
        return rows;
    }

  private:
    static std::string SkippedSlot(std::string_view operation, int32_t slot,
                                   const std::string& owner, int32_t size);
    static std::string SkippedItem(std::string_view operation, const std::string& name,
                                   const std::string& owner);
    static std::string Unnamed(std::string_view operation, int32_t slot, const std::string& owner,
                               int32_t hash);
};

}  // namespace kestrow
