/*
 * Builds the table descriptions for inventory, equipment and hotbar rows from one shared template,
 * so a column added there reaches all three tables. Each Table() keeps its own static copy, built
 * on first use.
 */
#include "persistence/records/character_inventory.h"

#include "persistence/records/character_equipment.h"
#include "persistence/records/character_hotbar.h"

namespace kestrow::records {

namespace {

// The three character containers have one layout; only the table name differs.
template <class Row>
RecordTable<Row> CharacterSlotTable(const std::string& name) {
    // The member pointers name the base struct, and C++ converts them for the derived row types.
    // The index name starts with the table's name, as in character_hotbar_character_slot, which
    // keeps the three apart.
    return RecordTable<Row>(name)
        .Add("character", &character_inventory::character)
        .Add("slot", &character_inventory::slot)
        .Add("name", &character_inventory::name)
        .Add("amount", &character_inventory::amount)
        .Add("ammo", &character_inventory::ammo)
        .Add("durability", &character_inventory::durability)
        .Index(name + "_character_slot", {"character", "slot"});
}

}  // namespace

const RecordTable<character_inventory>& character_inventory::Table() {
    static const auto table = CharacterSlotTable<character_inventory>("character_inventory");
    return table;
}

const RecordTable<character_equipment>& character_equipment::Table() {
    static const auto table = CharacterSlotTable<character_equipment>("character_equipment");
    return table;
}

const RecordTable<character_hotbar>& character_hotbar::Table() {
    static const auto table = CharacterSlotTable<character_hotbar>("character_hotbar");
    return table;
}

}  // namespace kestrow::records
