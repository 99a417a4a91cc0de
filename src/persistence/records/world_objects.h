#pragma once
// The world objects of several worlds on one store: the rows of the storages, furnaces
// and structures tables under the name of the world they stand in. These tables are new
// beside the old ones rather than a column added to them, so a file written before there
// were several worlds keeps its tables as they were, and an older build that opens a
// newer file finds its own tables untouched (it neither sees nor rewrites another
// world's chests). The first world that opens such a file takes over its old rows
// (Database::AdoptOldWorldObjects); the old tables are left as they were.
#include <string>

#include "persistence/RecordTable.h"
#include "persistence/records/furnaces.h"
#include "persistence/records/storages.h"
#include "persistence/records/structures.h"

namespace kestrow::records {

struct world_storages : storages {
    std::string world;

    static const RecordTable<world_storages>& Table();
};

struct world_furnaces : furnaces {
    std::string world;

    static const RecordTable<world_furnaces>& Table();
};

struct world_structures : structures {
    std::string world;

    static const RecordTable<world_structures>& Table();
};

}  // namespace kestrow::records
