#pragma once
// One row per non-empty slot of a storage chest.
#include <cstdint>
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct storages {
    std::string storage;  // the storage object's unique scene name
    int32_t slot = 0;
    std::string name;
    int32_t amount = 0;
    int32_t ammo = 0;
    int32_t durability = 0;

    static const RecordTable<storages>& Table();
};

}  // namespace kestrow::records
