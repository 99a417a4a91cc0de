#pragma once
// Wire codecs of the item values: every slot list, furnace slot, item drop and
// used-item call carries them. All fields go packed, so the common small values
// (ammo, amounts, durabilities) take one or two bytes. Lists of slots and of
// ingredient indices use the array overloads of NetworkCodecs.h.
#include "items/Item.h"
#include "items/ItemSlot.h"
#include "platform/net/NetworkCodecs.h"

namespace kestrow {

void Write(NetworkWriter& writer, const Item& item);
bool Read(NetworkReader& reader, Item& item);

void Write(NetworkWriter& writer, const ItemSlot& slot);
bool Read(NetworkReader& reader, ItemSlot& slot);

}  // namespace kestrow
