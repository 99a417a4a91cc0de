#pragma once
// One row per character: where it stands and its vitals. Item slots live in the
// container tables, keyed by the character name.
#include <cstdint>
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct characters {
    std::string name;  // primary key, ASCII case ignored: "Bob" and "bob" are one name
    std::string account;
    std::string classname;  // the player class template
    float x = 0;
    float y = 0;
    float z = 0;
    float yrotation = 0;  // heading in degrees, 0..360
    int32_t health = 0;
    int32_t hydration = 0;
    int32_t nutrition = 0;
    int32_t temperature = 0;  // hundredths of a degree Celsius
    int32_t endurance = 0;
    bool online = false;
    DateTime lastsaved;
    bool deleted = false;  // deleted by its owner; the row and the name stay

    static const RecordTable<characters>& Table();
};

}  // namespace kestrow::records
