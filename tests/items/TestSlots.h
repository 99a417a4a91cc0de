#pragma once
// Item slots for tests, by the item's name.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/Extensions.h"
#include "items/Item.h"
#include "items/ItemSlot.h"
#include "items/ScriptableItem.h"

namespace kestrow {

// A slot of the item with this name by its stable hash alone, with no definition
// behind it: what the database and the container rules see of an item.
inline ItemSlot NamedSlot(const char* name, int32_t amount, int32_t ammo = 0,
                          int32_t durability = 0) {
    return ItemSlot{Item(Extensions::GetStableHashCode(name), ammo, durability), amount};
}

// A slot of the defined item with this name in the registry in use; the test
// fails when there is none, and the slot is empty.
inline ItemSlot DefinedSlot(const char* name, int32_t amount) {
    const ScriptableItem* definition = ScriptableItem::dict().FindByName(name);
    EXPECT_NE(definition, nullptr) << name;
    return definition ? ItemSlot{Item(*definition), amount} : ItemSlot{};
}

}  // namespace kestrow
