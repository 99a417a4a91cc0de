// The item and world half of Database: container slots of characters, storages and
// furnaces, and the placed structures.
#include <algorithm>

#include "persistence/Database.h"
#include "persistence/RecordStore.h"
#include "persistence/SlotRows.h"
#include "platform/engine/World.h"

namespace kestrow {

template <class Row>
void Database::WriteCharacterSlots(const std::string& owner, const std::vector<ItemSlot>& slots,
                                   std::string_view operation) {
    // Every save rewrites the container: a dropped item leaves no row behind.
    store_->Delete<Row>("WHERE character = ?", owner);
    for (const Row& row :
         SlotRows::ToRows<Row>(&Row::character, owner, slots, operation, world().log()))
        store_->Insert(row);
}

void Database::WriteCharacter(const CharacterSnapshot& snapshot, bool online) {
    characters row = snapshot.row;
    row.online = online;
    row.lastsaved = DateTime::UtcNow();
    row.deleted = false;
    store_->InsertOrReplace(row);
    WriteCharacterSlots<character_inventory>(row.name, snapshot.inventory, "SaveInventory");
    WriteCharacterSlots<character_equipment>(row.name, snapshot.equipment, "SaveEquipment");
    WriteCharacterSlots<character_hotbar>(row.name, snapshot.hotbar, "SaveHotbar");
    store_->InsertOrReplace(character_hotbar_selection{row.name, snapshot.hotbarSelection});
}

template <class Row>
std::optional<std::vector<ItemSlot>> Database::LoadCharacterSlots(const std::string& owner,
                                                                  int32_t size,
                                                                  std::string_view operation) {
    std::optional<std::vector<ItemSlot>> slots;
    store().Guard(operation, [&] {
        slots = SlotRows::Fill(store_->Query<Row>("WHERE character = ?", owner), size, owner,
                               operation, world().log());
    });
    return slots;
}

std::optional<std::vector<ItemSlot>> Database::LoadInventory(const std::string& owner,
                                                             int32_t size) {
    return LoadCharacterSlots<character_inventory>(owner, size, "LoadInventory");
}

std::optional<std::vector<ItemSlot>> Database::LoadEquipment(const std::string& owner,
                                                             int32_t size) {
    return LoadCharacterSlots<character_equipment>(owner, size, "LoadEquipment");
}

std::optional<std::vector<ItemSlot>> Database::LoadHotbar(const std::string& owner, int32_t size) {
    return LoadCharacterSlots<character_hotbar>(owner, size, "LoadHotbar");
}

std::optional<int32_t> Database::LoadHotbarSelection(const std::string& owner) {
    std::optional<int32_t> selection;
    store().Guard("LoadHotbarSelection", [&] {
        auto rows = store_->Query<character_hotbar_selection>("WHERE character = ?", owner);
        if (!rows.empty()) selection = rows.front().selection;
    });
    return selection;
}

std::optional<std::vector<ItemSlot>> Database::LoadStorage(const std::string& owner, int32_t size) {
    std::optional<std::vector<ItemSlot>> slots;
    store().Guard("LoadStorage", [&] {
        slots = SlotRows::Fill(store_->Query<storages>("WHERE storage = ?", owner), size, owner, "",
                               world().log());
    });
    return slots;
}

void Database::WriteStorage(const OwnedSlots& storage) {
    store_->Delete<storages>("WHERE storage = ?", storage.owner);
    for (const storages& row : SlotRows::ToRows<storages>(
             &storages::storage, storage.owner, storage.slots, "SaveStorage", world().log()))
        store_->Insert(row);
}

bool Database::SaveStorage(const OwnedSlots& storage, bool useTransaction) {
    return Save("SaveStorage " + storage.owner, useTransaction, [&] { WriteStorage(storage); });
}

bool Database::SaveStorages(const std::vector<OwnedSlots>& all) {
    return SaveGroup("SaveStorages", all.size(),
                     [&](size_t i) { return SaveStorage(all[i], false); });
}

std::optional<Database::FurnaceSlots> Database::LoadFurnace(const std::string& owner) {
    std::optional<FurnaceSlots> slots;
    store().Guard("LoadFurnace", [&] {
        FurnaceSlots found;
        for (const furnaces& row : store_->Query<furnaces>("WHERE furnace = ?", owner)) {
            if (row.slot < 0 || row.slot >= static_cast<int32_t>(found.size())) continue;
            if (auto slot = SlotRows::Restore(row.name, row.amount, row.ammo, row.durability))
                found[static_cast<size_t>(row.slot)] = *slot;
        }
        slots = found;
    });
    return slots;
}

void Database::WriteFurnace(const OwnedSlots& furnace) {
    store_->Delete<furnaces>("WHERE furnace = ?", furnace.owner);
    std::vector<ItemSlot> stored(
        furnace.slots.begin(),
        furnace.slots.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                    furnace.slots.size(), std::tuple_size_v<FurnaceSlots>)));
    for (const furnaces& row : SlotRows::ToRows<furnaces>(&furnaces::furnace, furnace.owner, stored,
                                                          "SaveFurnace", world().log()))
        store_->Insert(row);
}

bool Database::SaveFurnace(const OwnedSlots& furnace, bool useTransaction) {
    return Save("SaveFurnace " + furnace.owner, useTransaction, [&] { WriteFurnace(furnace); });
}

bool Database::SaveFurnaces(const std::vector<OwnedSlots>& all) {
    return SaveGroup("SaveFurnaces", all.size(),
                     [&](size_t i) { return SaveFurnace(all[i], false); });
}

std::optional<std::vector<Database::structures>> Database::LoadStructures() {
    std::optional<std::vector<structures>> rows;
    store().Guard("LoadStructures", [&] { rows = store_->Query<structures>(""); });
    return rows;
}

bool Database::SaveStructure(const structures& structure, bool useTransaction) {
    const std::string label = "SaveStructure " + structure.name;
    auto write = [&] { store_->Insert(structure); };
    if (useTransaction || !store().inTransaction()) return store().Transaction(label, write);
    // Not a savepoint: the table was emptied for this save, so a structure left out would
    // be lost. The structures stand or fall together and the last save's rows stay.
    return store().Guard(label, write);
}

bool Database::SaveStructures(const std::vector<structures>& placed) {
    return store().Transaction("SaveStructures", [&] {
        store_->Delete<structures>("");
        for (const structures& structure : placed)
            SaveStructure(structure, false);
    });
}

}  // namespace kestrow
