#pragma once
// One row per world that has used the store, from the first time its server connected.
// An empty table tells a store that no world has claimed yet: the first world then takes
// over the rows of the old single-world tables (see world_objects.h).
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct worlds {
    std::string name;  // primary key, as configured (case matters)
    DateTime created;

    static const RecordTable<worlds>& Table();
};

}  // namespace kestrow::records
