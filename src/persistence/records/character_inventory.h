#pragma once
// One row per non-empty inventory slot of a character. Equipment and hotbar rows
// have the same columns (character_equipment, character_hotbar).
#include <cstdint>
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct character_inventory {
    std::string character;
    int32_t slot = 0;
    std::string name;  // item definition name, hashed again on load
    int32_t amount = 0;
    int32_t ammo = 0;
    int32_t durability = 0;

    static const RecordTable<character_inventory>& Table();
};

}  // namespace kestrow::records
