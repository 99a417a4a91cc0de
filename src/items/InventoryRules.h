#pragma once
// The add, remove, count and capacity algorithms of an inventory, written once
// over any slot list (a replicated one in the game, a plain one in tests).
// Every walk goes from index 0 upwards; two items match when they are equal
// (hash, ammunition and durability), so a worn tool never stacks on a new one.
#include <algorithm>
#include <cstdint>
#include <string>

#include "items/Item.h"
#include "items/SlotList.h"
#include "platform/engine/Logger.h"

namespace kestrow {

class InventoryRules {
  public:
    template <ReadableSlotList L>
    static int32_t SlotsFree(const L& slots) {
        int32_t n = 0;
        for (size_t i = 0; i < slots.size(); ++i)
            n += slots[i].amount == 0 ? 1 : 0;
        return n;
    }

    template <ReadableSlotList L>
    static int32_t SlotsOccupied(const L& slots) {
        int32_t n = 0;
        for (size_t i = 0; i < slots.size(); ++i)
            n += slots[i].amount > 0 ? 1 : 0;
        return n;
    }

    template <ReadableSlotList L>
    static int32_t Count(const L& slots, const Item& item) {
        int64_t n = 0;
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].amount > 0 && slots[i].item == item) n += slots[i].amount;
        return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
    }

    template <ReadableSlotList L>
    static bool CanAdd(const L& slots, const Item& item, int32_t amount) {
        int64_t remaining = amount;
        int64_t maxStack = item.maxStack();
        for (size_t i = 0; i < slots.size(); ++i) {
            const ItemSlot& slot = slots[i];
            if (slot.amount == 0)
                remaining -= maxStack;
            else if (slot.item == item)
                remaining -= maxStack - slot.amount;
            if (remaining <= 0) return true;
        }
        return false;
    }

    // Tops up stacks of the same item first, then fills empty slots; changes
    // nothing when the whole amount does not fit.
    template <SlotList L>
    static bool Add(L& slots, const Item& item, int32_t amount, const Logger& log) {
        if (!CanAdd(slots, item, amount)) return false;
        int32_t remaining = amount;
        for (size_t i = 0; i < slots.size() && remaining > 0; ++i) {
            ItemSlot slot = slots[i];
            if (slot.amount > 0 && slot.item == item) {
                remaining -= slot.IncreaseAmount(remaining);
                slots.Set(i, slot);
            }
        }
        for (size_t i = 0; i < slots.size() && remaining > 0; ++i) {
            if (slots[i].amount != 0) continue;
            int32_t put = std::min(remaining, item.maxStack());
            slots.Set(i, ItemSlot{item, put});
            remaining -= put;
        }
        if (remaining <= 0) return true;
        log.Error("inventory add failed: " + item.name() + " " + std::to_string(remaining));
        return false;
    }

    // Removes up to `amount`; with fewer held, removes them all and returns false.
    template <SlotList L>
    static bool Remove(L& slots, const Item& item, int32_t amount) {
        int32_t remaining = amount;
        for (size_t i = 0; i < slots.size(); ++i) {
            ItemSlot slot = slots[i];
            if (slot.amount <= 0 || !(slot.item == item)) continue;
            int32_t taken = slot.DecreaseAmount(remaining);
            if (taken > 0) slots.Set(i, slot);
            remaining -= taken;
            if (remaining == 0) return true;
        }
        return false;
    }

    // Index of the first non-empty slot holding the named definition, or -1.
    template <ReadableSlotList L>
    static int32_t GetItemIndexByName(const L& slots, const std::string& itemName) {
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].amount > 0 && slots[i].item.name() == itemName)
                return static_cast<int32_t>(i);
        return -1;
    }
};

}  // namespace kestrow
