#pragma once
// Everything one character save writes, as plain values: the character row and the
// slots of its three containers with the hotbar selection. The player entity fills one
// from its components; the database writes it in one transaction.
#include <cstdint>
#include <optional>
#include <vector>

#include "items/ItemSlot.h"
#include "persistence/records/characters.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

struct CharacterSnapshot {
    // online, lastsaved and deleted are set by the save itself.
    records::characters row;
    // A player's rotation as the frame took it; the rows take their heading (yrotation)
    // from it, on the writer for a queued save. None: row.yrotation as it is.
    std::optional<Quaternion> rotation;
    std::vector<ItemSlot> inventory;
    std::vector<ItemSlot> equipment;
    std::vector<ItemSlot> hotbar;
    int32_t hotbarSelection = 0;
};

}  // namespace kestrow
