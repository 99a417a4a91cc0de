#pragma once
// Every item a database file holds, by kind: the characters' containers, the chests
// and the furnaces. What the save tests and the save soak compare before and after a
// crash, so each kind's total shows an item stored twice or lost.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <map>
#include <string>

namespace kestrow::testing {

using ItemTotals = std::map<std::string, int64_t>;

inline ItemTotals ItemTotalsIn(SQLite::Database& db) {
    SQLite::Statement query(db,
                            "SELECT name, SUM(amount) FROM ("
                            "SELECT name, amount FROM character_inventory UNION ALL "
                            "SELECT name, amount FROM character_equipment UNION ALL "
                            "SELECT name, amount FROM character_hotbar UNION ALL "
                            "SELECT name, amount FROM world_storages UNION ALL "
                            "SELECT name, amount FROM world_furnaces) GROUP BY name");
    ItemTotals totals;
    while (query.executeStep())
        totals[query.getColumn(0).getString()] = query.getColumn(1).getInt64();
    return totals;
}

}  // namespace kestrow::testing
