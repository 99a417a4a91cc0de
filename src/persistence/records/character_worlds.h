#pragma once
// The world a character was last saved in, one row per character, written in the same
// transaction as its position. A character that enters another world than this one
// starts at that world's start position (its stored position belongs to the other
// world); one without a row was saved before there were several worlds and keeps its
// position. Kept apart from the characters table so that table keeps its form.
#include <string>

#include "persistence/RecordTable.h"

namespace kestrow::records {

struct character_worlds {
    std::string character;  // primary key, ASCII case ignored as in characters
    std::string world;

    static const RecordTable<character_worlds>& Table();
};

}  // namespace kestrow::records
