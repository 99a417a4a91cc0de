#pragma once
// One row per non-empty hotbar slot; the columns of character_inventory.
#include "persistence/records/character_inventory.h"

namespace kestrow::records {

struct character_hotbar : character_inventory {
    static const RecordTable<character_hotbar>& Table();
};

}  // namespace kestrow::records
