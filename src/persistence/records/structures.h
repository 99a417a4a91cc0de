#pragma once
// One row per placed structure; the whole table is rewritten by every save.
#include <cstdint>
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct structures {
    std::string name;  // the structure template's name
    float x = 0;
    float y = 0;
    float z = 0;
    float xrotation = 0;  // Euler angles in degrees, 0..360
    float yrotation = 0;
    float zrotation = 0;

    static const RecordTable<structures>& Table();
};

}  // namespace kestrow::records
