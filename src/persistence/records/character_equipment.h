#pragma once
// One row per non-empty equipment slot; the columns of character_inventory.
#include "persistence/records/character_inventory.h"

namespace kestrow::records {

struct character_equipment : character_inventory {
    static const RecordTable<character_equipment>& Table();
};

}  // namespace kestrow::records
