// The saves that keep a move of items whole: the world save (players, chests, furnaces
// and structures in one transaction) and the logout save (the leaving player with the
// containers it changed since the last save, and whoever else touched those).
#include <array>

#include "level/Furnace.h"
#include "level/Storage.h"
#include "persistence/Database.h"
#include "persistence/RowWrites.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/UnsavedTransfers.h"

namespace kestrow {

namespace {

// A count of 0 gives an empty string, which QueueWorldSave skips when it logs. `when` is joined on
// as it is, so it must bring its own leading space.
std::string SavedLine(size_t count, const char* what, const std::string& when = {}) {
    return count > 0 ? "saved " + std::to_string(count) + " " + what + when : std::string();
}

std::string CountText(size_t count, const char* what) {
    return std::to_string(count) + " " + what;
}

}  // namespace

// Players, chests, furnaces and structures are all copied before anything is queued, so an item
// moved between two of them is caught on one side alone. The rows are made from these copies
// later, on the writer.
void Database::QueueWorldSave(const std::vector<Player*>& players, bool online,
                              const std::string& when, bool periodic) {
    // A periodic save gives way to a full queue, while one asked for goes on. The return comes
    // before UnsavedTransfers is cleared, so the recorded links still stand for a logout save.
    if (periodic && writer_ && writer_->full()) {
        world().log().Warning("Save skipped: the database writer's queue is at its bound");
        return;
    }
    World& w = world();
    std::vector<CharacterSnapshot> snapshots = SnapshotsOf(players);
    std::vector<OwnedSlots> storages = StoragesOf(w);
    std::vector<OwnedSlots> furnaces = FurnacesOf(w);
    std::vector<PlacedStructure> placed = PlacedStructuresOf(w);
    Keys keys;
    // Two per character, one per container and one for all structures: 10 players, 5 storages and
    // 3 furnaces reserve 20 + 5 + 3 + 1 = 29.
    keys.reserve(snapshots.size() * 2 + storages.size() + furnaces.size() + 1);
    for (const CharacterSnapshot& snapshot : snapshots)
        AddCharacterKeys(snapshot.row, keys);
    for (const OwnedSlots& storage : storages)
        keys.push_back(StorageKey(storage.owner));
    for (const OwnedSlots& furnace : furnaces)
        keys.push_back(FurnaceKey(furnace.owner));
    keys.push_back(StructuresKey());
    // The lines and the label are built here because the counts are gone once the lists move into
    // the lambda.
    std::array<std::string, 4> lines{
        SavedLine(snapshots.size(), "player(s)", when), SavedLine(storages.size(), "storage(s)"),
        SavedLine(furnaces.size(), "furnace(s)"), SavedLine(placed.size(), "structure(s)")};
    const std::string label = std::string(periodic ? "periodic save" : "save") + " of " +
                              CountText(snapshots.size(), "player(s), ") +
                              CountText(storages.size(), "storage(s), ") +
                              CountText(furnaces.size(), "furnace(s)");
    // Everything linked by a move is in this save.
    UnsavedTransfers::Of(w).Clear();
    Queue(
        std::move(keys),
        [snapshots = std::move(snapshots), storages = std::move(storages),
         furnaces = std::move(furnaces), placed = std::move(placed), names = itemNames(),
         &log = w.log(), online, lines = std::move(lines)](RowWrites& writes) {
            std::array<bool, 4> kept{};
            bool committed = false;
            const bool ok = writes.Together(
                "Save", false,
                [&] {
                    std::vector<CharacterRows> characters;
                    characters.reserve(snapshots.size());
                    for (const CharacterSnapshot& snapshot : snapshots)
                        characters.push_back(Rows(snapshot, *names, log));
                    // Each part has its own result, and a failed part does not stop the later ones
                    // from being tried; the save counts as good when all four are.
                    kept[0] = writes.CharacterSaveMany(characters, online);
                    std::vector<StorageRows> chests;
                    for (const OwnedSlots& storage : storages)
                        chests.push_back(Rows(storage, *names, log));
                    kept[1] = writes.SaveStorages(chests);
                    std::vector<FurnaceRows> ovens;
                    for (const OwnedSlots& furnace : furnaces)
                        ovens.push_back(FurnaceRowsOf(furnace, *names, log));
                    kept[2] = writes.SaveFurnaces(ovens);
                    std::vector<structures> rows;
                    rows.reserve(placed.size());
                    for (const PlacedStructure& structure : placed)
                        rows.push_back(structure.Row());
                    kept[3] = writes.SaveStructures(rows);
                    return kept[0] && kept[1] && kept[2] && kept[3];
                },
                &committed);
            // Nothing is announced unless the transaction was committed, and a part with nothing
            // to save has an empty line. Queue gets an empty line of its own, as these take its
            // place.
            for (size_t i = 0; committed && i < lines.size(); ++i)
                if (kept[i] && !lines[i].empty()) log.Info(lines[i]);
            return ok;
        },
        "", periodic, label);
}

// Saving the leaving player alone could lose an item: stored without the item it put into a chest,
// while the chest is still stored as it was before, neither would have it. So the player and what
// it is linked to are written inside one Together call.
void Database::QueueLogoutSave(Player& player, std::string savedLine) {
    World& w = world();
    UnsavedTransfers& transfers = UnsavedTransfers::Of(w);
    const UnsavedTransfers::Linked linked = transfers.LinkedTo(player.name());
    transfers.Forget(linked);

    std::vector<Player*> others;
    const auto& online = Player::onlinePlayers(w);
    // Starts at 1, taking entry 0 to be the leaving player. Linked players no longer online are
    // passed over, and the test against &player keeps the leaving one from being saved a second
    // time, as online.
    for (size_t i = 1; i < linked.players.size(); ++i)
        if (auto it = online.find(linked.players[i]); it != online.end() && it->second != &player)
            others.push_back(it->second);
    CharacterSnapshot leaving = Snapshot(player);
    onCharacterSave.Invoke(&player);
    std::vector<CharacterSnapshot> staying = SnapshotsOf(others);
    std::vector<OwnedSlots> storages;
    // A linked chest that no longer exists has no slots to save and is skipped; the furnaces below
    // are treated alike.
    for (const std::string& name : linked.storages)
        if (auto it = Storage::storages(w).find(name); it != Storage::storages(w).end())
            storages.push_back({name, it->second->slots.items()});
    std::vector<OwnedSlots> furnaces;
    for (const std::string& name : linked.furnaces)
        if (auto it = Furnace::furnaces(w).find(name); it != Furnace::furnaces(w).end()) {
            const Furnace& f = *it->second;
            // The order matters: ingredient, fuel and result go into a plain list, with nothing
            // but their position to tell them apart.
            furnaces.push_back(
                {name, {f.ingredientSlot.get(), f.fuelSlot.get(), f.resultSlot.get()}});
        }

    Keys keys;
    AddCharacterKeys(leaving.row, keys);
    for (const CharacterSnapshot& snapshot : staying)
        AddCharacterKeys(snapshot.row, keys);
    for (const OwnedSlots& storage : storages)
        keys.push_back(StorageKey(storage.owner));
    for (const OwnedSlots& furnace : furnaces)
        keys.push_back(FurnaceKey(furnace.owner));
    const std::string label =
        "logout save of " + player.name() + " with " + CountText(storages.size(), "storage(s), ") +
        CountText(furnaces.size(), "furnace(s), ") + CountText(staying.size(), "other player(s)");
    Queue(
        std::move(keys),
        [leaving = std::move(leaving), staying = std::move(staying), storages = std::move(storages),
         furnaces = std::move(furnaces), names = itemNames(), &log = w.log()](RowWrites& writes) {
            return writes.Together("CharacterSave " + leaving.row.name, true, [&] {
                // The leaving player is written as offline, the others as online. The last
                // argument is false in all these calls because Together holds the transaction
                // around them. After the first failure the "ok &&" chain skips the remaining
                // writes, and false goes back to Together.
                bool ok = writes.CharacterSave(Rows(leaving, *names, log), false, false);
                for (const CharacterSnapshot& snapshot : staying)
                    ok = ok && writes.CharacterSave(Rows(snapshot, *names, log), true, false);
                for (const OwnedSlots& storage : storages)
                    ok = ok && writes.SaveStorage(Rows(storage, *names, log), false);
                for (const OwnedSlots& furnace : furnaces)
                    ok = ok && writes.SaveFurnace(FurnaceRowsOf(furnace, *names, log), false);
                return ok;
            });
        },
        std::move(savedLine), false, label);
}

}  // namespace kestrow
