// The item and world half of Database: container slots of characters, storages and
// furnaces, and the placed structures.
#include <algorithm>

#include "persistence/Database.h"
#include "persistence/RecordStore.h"
#include "persistence/RowWrites.h"
#include "persistence/SlotRows.h"
#include "persistence/records/world_objects.h"
#include "platform/engine/World.h"

namespace kestrow {

// Row picks the table and operation names the read, so the three character loaders below differ in
// nothing else. The result is assigned inside the callback alone: a read that does not get through
// it returns none, which callers must keep apart from a container without items.
template <class Row>
std::optional<std::vector<ItemSlot>> Database::LoadCharacterSlots(const std::string& owner,
                                                                  int32_t size,
                                                                  std::string_view operation) {
    std::optional<std::vector<ItemSlot>> slots;
    Read(operation, {CharacterKey(owner)}, [&] {
        slots = SlotRows::Fill(reader_->Query<Row>("WHERE character = ?", owner), size, owner,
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

// None stands for two cases here, a read that failed and a character with no stored selection; the
// caller cannot tell them apart.
std::optional<int32_t> Database::LoadHotbarSelection(const std::string& owner) {
    std::optional<int32_t> selection;
    Read("LoadHotbarSelection", {CharacterKey(owner)}, [&] {
        auto rows = reader_->Query<character_hotbar_selection>("WHERE character = ?", owner);
        if (!rows.empty()) selection = rows.front().selection;
    });
    return selection;
}

// The query asks for the world as well as the name, because two worlds on one store may each have
// a storage of the same name.
std::optional<std::vector<ItemSlot>> Database::LoadStorage(const std::string& owner, int32_t size) {
    std::optional<std::vector<ItemSlot>> slots;
    Read("LoadStorage", {StorageKey(owner)}, [&] {
        slots = SlotRows::Fill(reader_->Query<records::world_storages>(
                                   "WHERE world = ? AND storage = ?", worldName_, owner),
                               size, owner, "", world().log());
    });
    return slots;
}

// Names and log come in as arguments instead of being fetched here, so that the queued saves can
// call this on the writer with what they captured on the frame.
StorageRows Database::Rows(const OwnedSlots& storage, const ItemNames& names, const Logger& log) {
    return {storage.owner, SlotRows::ToRows<storages>(&storages::storage, storage.owner,
                                                      storage.slots, names, "SaveStorage", log)};
}

bool Database::SaveStorage(const OwnedSlots& storage, bool useTransaction) {
    // The pointer itemNames() returns is a temporary that lives to the end of this statement, long
    // enough for Rows to read the names. The callback below refers to the finished rows, so they
    // are made first.
    const StorageRows rows = Rows(storage, *itemNames(), world().log());
    return Write({StorageKey(storage.owner)},
                 [&](RowWrites& writes) { return writes.SaveStorage(rows, useTransaction); });
}

bool Database::SaveStorages(const std::vector<OwnedSlots>& all) {
    std::vector<StorageRows> rows;
    Keys keys;
    // Held for the whole loop: the names stay alive, and every storage of the group is converted
    // with the same set.
    const std::shared_ptr<const ItemNames> names = itemNames();
    for (const OwnedSlots& storage : all) {
        rows.push_back(Rows(storage, *names, world().log()));
        keys.push_back(StorageKey(storage.owner));
    }
    return Write(std::move(keys), [&](RowWrites& writes) { return writes.SaveStorages(rows); });
}

// A furnace without rows gives an array of empty slots, not none; none means the read did not
// complete.
std::optional<Database::FurnaceSlots> Database::LoadFurnace(const std::string& owner) {
    std::optional<FurnaceSlots> slots;
    Read("LoadFurnace", {FurnaceKey(owner)}, [&] {
        // Filled apart from slots and handed over after the last row, so a read that breaks off
        // midway never passes on half a furnace.
        FurnaceSlots found;
        for (const furnaces& row : reader_->Query<records::world_furnaces>(
                 "WHERE world = ? AND furnace = ?", worldName_, owner)) {
            // The stored number is used as an array index, so it is checked first. With the three
            // furnace slots, 0 to 2 pass, while -1 and 3 are skipped and the remaining rows still
            // load.
            if (row.slot < 0 || row.slot >= static_cast<int32_t>(found.size())) continue;
            // A row that Restore gives no item for leaves its slot empty and does not fail the
            // load.
            if (auto slot = SlotRows::Restore(row.name, row.amount, row.ammo, row.durability))
                found[static_cast<size_t>(row.slot)] = *slot;
        }
        slots = found;
    });
    return slots;
}

// The length is capped before it is added to begin(), so the range never runs past the end of a
// shorter list: two slots copy two, five copy three.
FurnaceRows Database::FurnaceRowsOf(const OwnedSlots& furnace, const ItemNames& names,
                                    const Logger& log) {
    // Ingredient, fuel and result; further slots are not stored.
    std::vector<ItemSlot> stored(
        furnace.slots.begin(),
        furnace.slots.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                    furnace.slots.size(), std::tuple_size_v<FurnaceSlots>)));
    return {furnace.owner, SlotRows::ToRows<furnaces>(&furnaces::furnace, furnace.owner, stored,
                                                      names, "SaveFurnace", log)};
}

bool Database::SaveFurnace(const OwnedSlots& furnace, bool useTransaction) {
    const FurnaceRows rows = FurnaceRowsOf(furnace, *itemNames(), world().log());
    return Write({FurnaceKey(furnace.owner)},
                 [&](RowWrites& writes) { return writes.SaveFurnace(rows, useTransaction); });
}

bool Database::SaveFurnaces(const std::vector<OwnedSlots>& all) {
    std::vector<FurnaceRows> rows;
    Keys keys;
    // As in SaveStorages, one set of names serves the whole group.
    const std::shared_ptr<const ItemNames> names = itemNames();
    for (const OwnedSlots& furnace : all) {
        rows.push_back(FurnaceRowsOf(furnace, *names, world().log()));
        keys.push_back(FurnaceKey(furnace.owner));
    }
    return Write(std::move(keys), [&](RowWrites& writes) { return writes.SaveFurnaces(rows); });
}

std::optional<std::vector<Database::structures>> Database::LoadStructures() {
    std::optional<std::vector<structures>> rows;
    Read("LoadStructures", {StructuresKey()}, [&] {
        // Creates the list before the first row arrives, so a world with no structures returns an
        // empty list and not the none of a failed read.
        rows.emplace();
        // The query rows carry the world too; moving one into a list of structures keeps just its
        // structures part.
        for (records::world_structures& row :
             reader_->Query<records::world_structures>("WHERE world = ?", worldName_))
            rows->push_back(std::move(row));
    });
    return rows;
}

// Structures have no key of their own as storages and furnaces do: a single save, a group save and
// LoadStructures all name the one StructuresKey().
bool Database::SaveStructure(const structures& structure, bool useTransaction) {
    return Write({StructuresKey()}, [&](RowWrites& writes) {
        return writes.SaveStructure(structure, useTransaction);
    });
}

bool Database::SaveStructures(const std::vector<structures>& placed) {
    return Write({StructuresKey()},
                 [&](RowWrites& writes) { return writes.SaveStructures(placed); });
}

}  // namespace kestrow
