#pragma once
// What a save writes, as finished rows. For a queued save the writer makes them from the
// frame's copy (item slots as numbers) and its own table of item names, so it never asks
// the item registry or the world anything.
#include <cstdint>
#include <string>
#include <vector>

#include "persistence/records/character_equipment.h"
#include "persistence/records/character_hotbar.h"
#include "persistence/records/character_inventory.h"
#include "persistence/records/characters.h"
#include "persistence/records/furnaces.h"
#include "persistence/records/storages.h"

namespace kestrow {

struct CharacterRows {
    records::characters row;  // online, lastsaved and deleted are set by the save itself
    std::vector<records::character_inventory> inventory;
    std::vector<records::character_equipment> equipment;
    std::vector<records::character_hotbar> hotbar;
    int32_t hotbarSelection = 0;
};

// A world container's rows under its unique scene name.
template <class Row>
struct OwnedRows {
    std::string owner;
    std::vector<Row> rows;
};

using StorageRows = OwnedRows<records::storages>;
using FurnaceRows = OwnedRows<records::furnaces>;

}  // namespace kestrow
