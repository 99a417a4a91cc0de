#pragma once
// One row per non-empty slot of a furnace.
#include <cstdint>
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct furnaces {
    std::string furnace;  // the furnace object's unique scene name
    int32_t slot = 0;     // 0 ingredient, 1 fuel, 2 result
    std::string name;
    int32_t amount = 0;
    int32_t ammo = 0;
    int32_t durability = 0;

    static const RecordTable<furnaces>& Table();
};

}  // namespace kestrow::records
