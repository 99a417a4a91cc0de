// The Player half of Database: a character row and its item rows become a player
// object, and a player object becomes the rows again.
#include <algorithm>

#include "persistence/Database.h"
#include "persistence/RowWrites.h"
#include "persistence/SlotRows.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"
#include "vitals/Temperature.h"

namespace kestrow {

namespace {

// Clears first, so the list ends up as long as the loaded vector, whatever it held before.
void Fill(SyncListItemSlot& list, const std::vector<ItemSlot>& slots) {
    list.Clear();
    for (const ItemSlot& slot : slots)
        list.Add(slot);
}

// Returns a copy, so a snapshot stays valid when the container changes or goes away. No container
// gives an empty list.
std::vector<ItemSlot> SlotsOf(const ItemContainer* container) {
    return container ? container->slots.items() : std::vector<ItemSlot>{};
}

void SetVital(Energy* energy, int32_t value) {
    if (energy) energy->SetCurrent(value);
}

// A vital the player does not have is saved as 0, and SetVital ignores it on the way back.
int32_t VitalOf(const Energy* energy) {
    return energy ? energy->current() : 0;
}

// A periodic save reads a dozen objects per player that lie all over the heap, mostly
// not in the cache. Asking for the next players' objects a few places ahead lets the
// memory fetch them while this player is copied: first the player's own fields, then
// (once those are in) its components, then the slots those hold.
void Prefetch(const void* address) {
    if (address) __builtin_prefetch(address);
}

// Takes the addresses of members without reading them, so this stage does not itself wait for the
// memory it asks for.
void PrefetchFields(const Player& player) {
    Prefetch(&player);
    Prefetch(&player.cachedName);
    Prefetch(&player.health);
    Prefetch(&player.inventory);
    Prefetch(&player.account);
}

// Reads the component pointers, so it belongs some players after PrefetchFields; run on a cold
// player it would stall on the very memory the prefetching is meant to hide.
void PrefetchComponents(const Player& player) {
    Prefetch(&player.transform());
    Prefetch(player.inventory);
    Prefetch(player.equipment);
    Prefetch(player.hotbar);
    for (const Energy* vital :
         {static_cast<const Energy*>(player.health), static_cast<const Energy*>(player.hydration),
          static_cast<const Energy*>(player.nutrition),
          static_cast<const Energy*>(player.temperature),
          static_cast<const Energy*>(player.endurance)})
        Prefetch(vital);
}

// Has to read the container to learn where its slots start, hence the last of the three stages.
void PrefetchSlots(const Player& player) {
    for (const ItemContainer* container : {static_cast<const ItemContainer*>(player.inventory),
                                           static_cast<const ItemContainer*>(player.equipment),
                                           static_cast<const ItemContainer*>(player.hotbar)})
        if (container) Prefetch(container->slots.items().data());
}

}  // namespace

// Returns null both when the character cannot be used and when it could not be read; `failed`
// tells the two apart. It is set to true when reading the row or the slots failed, and stays false
// for a missing row, a class outside `prefabs` or a prefab without a Player. The caller may pass
// null for it.
GameObject* Database::CharacterLoad(const std::string& characterName,
                                    const std::vector<std::string>& prefabs, bool isPreview,
                                    bool* failed) {
    bool readFailed = false;
    if (failed) *failed = false;
    std::optional<characters> row = CharacterRow(characterName, &readFailed);
    if (!row) {
        if (failed) *failed = readFailed;
        return nullptr;
    }
    if (std::find(prefabs.begin(), prefabs.end(), row->classname) == prefabs.end()) {
        world().log().Error("no prefab found for class: " + row->classname);
        return nullptr;
    }
    // The turn about y is the one angle the row holds, so the other two start at 0.
    GameObject* object = world().Instantiate(row->classname, Vector3(row->x, row->y, row->z),
                                             math::Euler(0, row->yrotation, 0));
    Player* player = object ? object->GetComponent<Player>() : nullptr;
    if (!player) {
        if (object) world().Destroy(object);
        world().log().Error("CharacterLoad: " + row->classname + " has no Player");
        return nullptr;
    }
    // Set before the slots are read, since LoadCharacterSlots looks up their rows by
    // player.name().
    player->SetName(row->name);
    player->account = row->account;
    player->className = row->classname;
    // A player whose slots were not read must not stay in the world: a later save could write its
    // wrong lists over the stored items.
    if (!LoadCharacterSlots(*player)) {
        world().Destroy(object);
        if (failed) *failed = true;
        return nullptr;
    }
    LoadVitals(*player, *row);
    // A preview is loaded like any other character, event included, but does not mark it as
    // online.
    if (!isPreview) CharacterSetOnline(row->name);
    onCharacterLoad.Invoke(player);
    return object;
}

// The rows are found by the stored name, which may differ in case from the one asked for.
bool Database::LoadCharacterSlots(Player& player) {
    const std::string& owner = player.name();
    PlayerInventory* inventory = player.inventory;
    PlayerEquipment* equipment = player.equipment;
    PlayerHotbar* hotbar = player.hotbar;
    auto inventorySlots = LoadInventory(owner, inventory ? inventory->size : 0);
    auto equipmentSlots =
        LoadEquipment(owner, equipment ? static_cast<int32_t>(equipment->slotInfo.size()) : 0);
    auto hotbarSlots = LoadHotbar(owner, hotbar ? hotbar->size : 0);
    // All three lists are read before the first is filled, so a failed read leaves the player's
    // slots as they were.
    if (!inventorySlots || !equipmentSlots || !hotbarSlots) return false;
    if (inventory) Fill(inventory->slots, *inventorySlots);
    if (equipment) Fill(equipment->slots, *equipmentSlots);
    if (hotbar) {
        Fill(hotbar->slots, *hotbarSlots);
        LoadSelection(*hotbar, owner);
    }
    return true;
}

// Leaves the hotbar's selection as it is when LoadHotbarSelection gives none or one out of range;
// with 10 slots, 0 to 9 are accepted. Must run after the hotbar's slots are filled, as their count
// is the bound.
void Database::LoadSelection(PlayerHotbar& hotbar, const std::string& owner) {
    std::optional<int32_t> selection = LoadHotbarSelection(owner);
    if (!selection) return;
    // A selection outside the bar (its size was lowered) would point at no slot.
    if (*selection < 0 || *selection >= hotbar.slots.size()) {
        world().log().Warning(
            "LoadHotbarSelection: skipped selection " + std::to_string(*selection) + " for " +
            owner + " because it's bigger than size " + std::to_string(hotbar.slots.size()));
        return;
    }
    hotbar.selection = *selection;
}

// After the equipment, so a maximum raised by worn items holds when the values are set.
// The stored values are the character's, so spawning must not fill them up again.
void Database::LoadVitals(Player& player, const characters& row) {
    SetVital(player.health, row.health);
    SetVital(player.hydration, row.hydration);
    SetVital(player.nutrition, row.nutrition);
    SetVital(player.temperature, row.temperature);
    SetVital(player.endurance, row.endurance);
    // The search goes by component type, so an Energy besides the five set above is covered too.
    for (Energy* energy : player.gameObject().GetComponentsInChildren<Energy>(true))
        energy->spawnFull = false;
}

// Copies what a save needs out of the live player, so the rows can be made later on another thread
// without touching it. The rotation is kept as it is and row.yrotation is not set here; Rows works
// out the angle.
CharacterSnapshot Database::Snapshot(Player& player) {
    CharacterSnapshot snapshot;
    characters& row = snapshot.row;
    row.name = player.name();
    row.account = player.account;
    row.classname = player.className;
    const Transform& transform = player.transform();
    row.x = transform.position().x;
    row.y = transform.position().y;
    row.z = transform.position().z;
    snapshot.rotation = transform.rotation();
    row.health = VitalOf(player.health);
    row.hydration = VitalOf(player.hydration);
    row.nutrition = VitalOf(player.nutrition);
    row.temperature = VitalOf(player.temperature);
    row.endurance = VitalOf(player.endurance);
    snapshot.inventory = SlotsOf(player.inventory);
    snapshot.equipment = SlotsOf(player.equipment);
    snapshot.hotbar = SlotsOf(player.hotbar);
    snapshot.hotbarSelection = player.hotbar ? player.hotbar->selection.get() : 0;
    return snapshot;
}

bool Database::CharacterSave(Player& player, bool online, bool useTransaction) {
    return CharacterSave(
        Snapshot(player), online, useTransaction,
        [this, &player](const CharacterSnapshot&) { onCharacterSave.Invoke(&player); });
}

bool Database::CharacterSaveMany(const std::vector<Player*>& players, bool online) {
    std::vector<CharacterSnapshot> snapshots;
    snapshots.reserve(players.size());
    for (Player* player : players)
        snapshots.push_back(Snapshot(*player));
    // Each snapshot's player sits at the same index.
    return CharacterSaveMany(snapshots, online, [&](const CharacterSnapshot& snapshot) {
        // The index comes from the snapshot's address: the element at data() + 2 belongs to
        // players[2]. This holds as long as the callback is handed elements of this same vector
        // and not copies of them.
        onCharacterSave.Invoke(players[static_cast<size_t>(&snapshot - snapshots.data())]);
    });
}

// Works from the snapshot, the names and the logger alone, since the queued lambdas call it on the
// writer and capture no Database.
CharacterRows Database::Rows(const CharacterSnapshot& snapshot, const ItemNames& names,
                             const Logger& log) {
    CharacterRows rows;
    rows.row = snapshot.row;
    // Without a rotation in the snapshot, the yrotation already in its row stands.
    if (snapshot.rotation) rows.row.yrotation = math::EulerAngles(*snapshot.rotation).y;
    const std::string& owner = snapshot.row.name;
    rows.inventory = SlotRows::ToRows<character_inventory>(
        &character_inventory::character, owner, snapshot.inventory, names, "SaveInventory", log);
    rows.equipment = SlotRows::ToRows<character_equipment>(
        &character_equipment::character, owner, snapshot.equipment, names, "SaveEquipment", log);
    rows.hotbar = SlotRows::ToRows<character_hotbar>(&character_hotbar::character, owner,
                                                     snapshot.hotbar, names, "SaveHotbar", log);
    rows.hotbarSelection = snapshot.hotbarSelection;
    return rows;
}

// The frame takes the snapshot (and raises onCharacterSave, the player may be gone by the
// time the rows are written); the rows are made on the writer.
void Database::QueueCharacterSave(Player& player, bool online, std::string savedLine) {
    CharacterSnapshot snapshot = Snapshot(player);
    onCharacterSave.Invoke(&player);
    Keys keys;
    // The keys are read from the row now, because the snapshot moves into the lambda below.
    AddCharacterKeys(snapshot.row, keys);
    // The logger is captured by reference, so it must outlive the queued write. The label uses
    // player.name() because the snapshot may already have been moved from when the label is built.
    Queue(
        std::move(keys),
        [snapshot = std::move(snapshot), names = itemNames(), &log = world().log(),
         online](RowWrites& writes) {
            return writes.CharacterSave(Rows(snapshot, *names, log), online, true);
        },
        std::move(savedLine), false, "CharacterSave " + player.name());
}

// Like QueueCharacterSave, but it goes through QueueLater and hands the LaterWrite back to the
// caller. The character is written as offline.
Database::LaterWrite Database::QueueCharacterCreate(Player& player) {
    CharacterSnapshot snapshot = Snapshot(player);
    onCharacterSave.Invoke(&player);
    Keys keys;
    AddCharacterKeys(snapshot.row, keys);
    return QueueLater(std::move(keys), [snapshot = std::move(snapshot), names = itemNames(),
                                        &log = world().log()](RowWrites& writes) {
        return writes.CharacterSave(Rows(snapshot, *names, log), false, true);
    });
}

Database::LaterWrite Database::QueueCharacterDelete(const std::string& characterName,
                                                    const std::string& account) {
    // The account's list of characters changes along with the character, so both keys are given.
    // The name is captured by value, as the caller's string may be gone when the write runs.
    return QueueLater(
        {CharacterKey(characterName), AccountCharactersKey(account)},
        [characterName](RowWrites& writes) { return writes.CharacterDelete(characterName); });
}

void Database::QueueCharacterSaveMany(const std::vector<Player*>& players, bool online,
                                      std::string savedLine, bool periodic) {
    QueueCharacterSnapshots(SnapshotsOf(players), online, std::move(savedLine), periodic);
}

std::vector<CharacterSnapshot> Database::SnapshotsOf(const std::vector<Player*>& players) {
    std::vector<CharacterSnapshot> snapshots;
    snapshots.reserve(players.size());
    for (size_t i = 0; i < players.size(); ++i) {
        // Three stages run ahead of the copy: for player 10 the fields are asked for at i = 2, the
        // components at i = 6 and the slots at i = 8. The distances must keep this order, since
        // each later stage reads what the one before it brought in. The bounds checks drop the
        // stages that would reach past the end.
        if (i + 8 < players.size()) PrefetchFields(*players[i + 8]);
        if (i + 4 < players.size()) PrefetchComponents(*players[i + 4]);
        if (i + 2 < players.size()) PrefetchSlots(*players[i + 2]);
        snapshots.push_back(Snapshot(*players[i]));
        // Raised right after this player's own snapshot, so what a handler changes on this player
        // is not in the save, while a change to a player further down the list is.
        onCharacterSave.Invoke(players[i]);
    }
    return snapshots;
}

// For snapshots taken earlier: it raises no onCharacterSave, while the overload for players does
// so through SnapshotsOf.
void Database::QueueCharacterSaveMany(std::vector<CharacterSnapshot> snapshots, bool online,
                                      std::string savedLine, bool periodic) {
    QueueCharacterSnapshots(std::move(snapshots), online, std::move(savedLine), periodic);
}

void Database::QueueCharacterSnapshots(std::vector<CharacterSnapshot> snapshots, bool online,
                                       std::string savedLine, bool periodic) {
    Keys keys;
    keys.reserve(snapshots.size() * 2);
    for (const CharacterSnapshot& snapshot : snapshots)
        AddCharacterKeys(snapshot.row, keys);
    Queue(
        std::move(keys),
        [snapshots = std::move(snapshots), names = itemNames(), &log = world().log(),
         online](RowWrites& writes) {
            // The whole batch is one queue entry, and its rows are built here, on the writer,
            // which keeps that work out of the frame.
            std::vector<CharacterRows> rows;
            rows.reserve(snapshots.size());
            for (const CharacterSnapshot& snapshot : snapshots)
                rows.push_back(Rows(snapshot, *names, log));
            return writes.CharacterSaveMany(rows, online);
        },
        std::move(savedLine), periodic, "CharacterSaveMany");
}

}  // namespace kestrow
