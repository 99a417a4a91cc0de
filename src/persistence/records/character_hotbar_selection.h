#pragma once
// The selected hotbar slot of each character.
#include <cstdint>
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct character_hotbar_selection {
    std::string character;  // primary key
    int32_t selection = 0;

    static const RecordTable<character_hotbar_selection>& Table();
};

}  // namespace kestrow::records
