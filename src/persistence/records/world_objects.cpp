/*
 * Describes how the per-world storage, furnace and structure rows map to tables: each column name
 * is paired with the struct member that holds it, and an index starts with the world. Each
 * description is built on the first call of its Table() and then shared by reference for the life
 * of the program.
 */
#include "persistence/records/world_objects.h"

namespace kestrow::records {

const RecordTable<world_storages>& world_storages::Table() {
    // Everything but world is inherited from storages, yet the columns are listed by hand: a field
    // added to the base is not stored here until it gets its own Add.
    static const auto table =
        RecordTable<world_storages>("world_storages")
            .Add("world", &world_storages::world)
            .Add("storage", &world_storages::storage)
            .Add("slot", &world_storages::slot)
            .Add("name", &world_storages::name)
            .Add("amount", &world_storages::amount)
            .Add("ammo", &world_storages::ammo)
            .Add("durability", &world_storages::durability)
            .Index("world_storages_world_storage_slot", {"world", "storage", "slot"});
    return table;
}

const RecordTable<world_furnaces>& world_furnaces::Table() {
    // The column order of the index matters: world and furnace together lead to one furnace's
    // rows, with slots 0, 1 and 2 in order, while slot alone could not use it to seek.
    static const auto table =
        RecordTable<world_furnaces>("world_furnaces")
            .Add("world", &world_furnaces::world)
            .Add("furnace", &world_furnaces::furnace)
            .Add("slot", &world_furnaces::slot)
            .Add("name", &world_furnaces::name)
            .Add("amount", &world_furnaces::amount)
            .Add("ammo", &world_furnaces::ammo)
            .Add("durability", &world_furnaces::durability)
            .Index("world_furnaces_world_furnace_slot", {"world", "furnace", "slot"});
    return table;
}

const RecordTable<world_structures>& world_structures::Table() {
    // A structure has no slot or id, and two of the same name may stand in one world, so the index
    // covers just the world and no key is declared.
    static const auto table = RecordTable<world_structures>("world_structures")
                                  .Add("world", &world_structures::world)
                                  .Add("name", &world_structures::name)
                                  .Add("x", &world_structures::x)
                                  .Add("y", &world_structures::y)
                                  .Add("z", &world_structures::z)
                                  .Add("xrotation", &world_structures::xrotation)
                                  .Add("yrotation", &world_structures::yrotation)
                                  .Add("zrotation", &world_structures::zrotation)
                                  .Index("world_structures_world", {"world"});
    return table;
}

}  // namespace kestrow::records
