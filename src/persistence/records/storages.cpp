/*
 * Describes the chest slot table, whose columns match those of furnaces except for the owner.
 */
#include "persistence/records/storages.h"

namespace kestrow::records {

const RecordTable<storages>& storages::Table() {
    // No column is a primary key: repeated saves leave no duplicates because the chest's old rows
    // are deleted first.
    static const auto table = RecordTable<storages>("storages")
                                  .Add("storage", &storages::storage)
                                  .Add("slot", &storages::slot)
                                  .Add("name", &storages::name)
                                  .Add("amount", &storages::amount)
                                  .Add("ammo", &storages::ammo)
                                  .Add("durability", &storages::durability)
                                  .Index("storages_storage_slot", {"storage", "slot"});
    return table;
}

}  // namespace kestrow::records
