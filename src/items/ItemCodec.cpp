/*
 * Writes items and slots as bare packed integers without tags, so each Read must take the fields
 * in exactly the order its Write put them.
 */
#include "items/ItemCodec.h"

namespace kestrow {

void Write(NetworkWriter& writer, const Item& item) {
    writer.WritePackedInt32(item.hash);
    writer.WritePackedInt32(item.ammo);
    writer.WritePackedInt32(item.durability);
}

// Stops at the first failed field; earlier fields may already be overwritten.
bool Read(NetworkReader& reader, Item& item) {
    return reader.ReadPackedInt32(item.hash) && reader.ReadPackedInt32(item.ammo) &&
           reader.ReadPackedInt32(item.durability);
}

void Write(NetworkWriter& writer, const ItemSlot& slot) {
    Write(writer, slot.item);
    writer.WritePackedInt32(slot.amount);
}

bool Read(NetworkReader& reader, ItemSlot& slot) {
    return Read(reader, slot.item) && reader.ReadPackedInt32(slot.amount);
}

}  // namespace kestrow
