/*
 * Describes the furnace slot table, one column per struct member, for the saves that replace a
 * furnace's rows.
 */
#include "persistence/records/furnaces.h"

namespace kestrow::records {

const RecordTable<furnaces>& furnaces::Table() {
    // The index begins with furnace, so it also serves the delete by furnace alone that precedes
    // each save's inserts.
    static const auto table = RecordTable<furnaces>("furnaces")
                                  .Add("furnace", &furnaces::furnace)
                                  .Add("slot", &furnaces::slot)
                                  .Add("name", &furnaces::name)
                                  .Add("amount", &furnaces::amount)
                                  .Add("ammo", &furnaces::ammo)
                                  .Add("durability", &furnaces::durability)
                                  .Index("furnaces_furnace_slot", {"furnace", "slot"});
    return table;
}

}  // namespace kestrow::records
