#include "persistence/RowWrites.h"

#include <algorithm>

#include "persistence/DateTime.h"
#include "persistence/RecordStore.h"
#include "persistence/records/accounts.h"
#include "persistence/records/character_hotbar_selection.h"
#include "persistence/records/character_worlds.h"
#include "persistence/records/world_objects.h"
#include "platform/engine/Logger.h"

namespace kestrow {

using records::accounts;
using records::character_equipment;
using records::character_hotbar;
using records::character_hotbar_selection;
using records::character_inventory;
using records::characters;
using records::furnaces;
using records::storages;
using records::structures;
using records::world_furnaces;
using records::world_storages;
using records::world_structures;

bool RowWrites::CreateAccount(const std::string& account, const std::string& stored) {
    return store_.Guard("TryLogin", [&] {
        DateTime now = DateTime::UtcNow();
        store_.Insert(accounts{account, stored, now, now, false});
    });
}

bool RowWrites::RecordLogin(const std::string& account,
                            const std::optional<std::string>& rehashed) {
    return store_.Guard("TryLogin", [&] {
        DateTime now = DateTime::UtcNow();
        // A string made at an older cost, or a bare client hash, is replaced while the
        // client's hash is at hand.
        if (rehashed)
            store_.Update<accounts>("password = ?, lastlogin = ? WHERE name = ?", *rehashed, now,
                                    account);
        else
            store_.Update<accounts>("lastlogin = ? WHERE name = ?", now, account);
    });
}

bool RowWrites::CharacterDelete(const std::string& characterName) {
    return store_.Guard("CharacterDelete", [&] {
        store_.Update<characters>("deleted = 1 WHERE name = ?", characterName);
    });
}

bool RowWrites::CharacterSetOnline(const std::string& characterName) {
    return store_.Guard("CharacterLoad", [&] {
        store_.Update<characters>("online = 1, lastsaved = ? WHERE name = ?", DateTime::UtcNow(),
                                  characterName);
    });
}

// One transaction: on PostgreSQL two servers claiming one account at once meet at the
// row (the second waits for the first and then finds its lease live); on SQLite the
// file's write lock orders them. An insert that still collides fails, and the login is
// refused as unavailable rather than admitted twice.
bool RowWrites::ClaimLease(const records::account_leases& lease, DateTime now,
                           std::string& heldBy) {
    using records::account_leases;
    heldBy.clear();
    return store_.Transaction("ClaimLease " + lease.account, [&] {
        const int taken = store_.Update<account_leases>(
            "world = ?, server = ?, expires = ? WHERE account = ? AND (server = ? OR expires < ?)",
            lease.world, lease.server, lease.expires, lease.account, lease.server, now);
        if (taken > 0) return;
        auto live = store_.Query<account_leases>("WHERE account = ?", lease.account);
        if (!live.empty()) {
            heldBy = live.front().world;
            return;
        }
        store_.Insert(lease);
    });
}

bool RowWrites::RenewLeases(const std::string& server, DateTime expires,
                            const std::vector<std::string>& held, std::vector<std::string>& lost) {
    using records::account_leases;
    lost.clear();
    return store_.Transaction("RenewLeases", [&] {
        store_.Update<account_leases>("expires = ? WHERE server = ?", expires, server);
        std::vector<std::string> kept;
        for (const account_leases& row : store_.Query<account_leases>("WHERE server = ?", server))
            kept.push_back(row.account);
        for (const std::string& account : held)
            if (std::find(kept.begin(), kept.end(), account) == kept.end()) lost.push_back(account);
    });
}

// A released lease stays as a row that has run out, still naming its server: any world
// may claim it at once, and a save another server kept from before that server's claim
// still sees that the account was taken, even after the account has left again.
bool RowWrites::ReleaseLease(const std::string& account, const std::string& server) {
    return store_.Guard("ReleaseLease " + account, [&] {
        store_.Update<records::account_leases>("expires = ? WHERE account = ? AND server = ?",
                                               DateTime{}, account, server);
    });
}

bool RowWrites::ReleaseLeases(const std::string& server) {
    return store_.Guard("ReleaseLeases", [&] {
        store_.Update<records::account_leases>("expires = ? WHERE server = ?", DateTime{},
                                               server);
    });
}

bool RowWrites::Checkpoint() {
    return store_.isOpen() && store_.Checkpoint();
}

bool RowWrites::Save(const std::string& label, bool useTransaction,
                     const std::function<void()>& write) {
    // Without a group around it a save still gets a transaction of its own: several
    // statements outside one could be cut off half way. Inside a group it is one member,
    // whose failure undoes its own writes only.
    if (useTransaction || !store_.inTransaction()) return store_.Transaction(label, write);
    return store_.Savepoint(label, write);
}

// Inside a caller's transaction (a save of several groups together) the members keep
// their savepoints and the caller commits.
bool RowWrites::SaveGroup(const std::string& label, size_t count, const MemberLabel& labelOf,
                          const MemberWrite& write, bool batched) {
    size_t failed = 0;
    auto members = [&] { failed = WriteMembers(count, labelOf, write, batched); };
    bool ok = true;
    if (store_.inTransaction()) {
        members();
    } else {
        ok = store_.Transaction(label, [&] {
            members();
            // Each failure is already logged by name; with none kept there is nothing to
            // commit.
            if (failed == count && count > 0) store_.Abandon();
        });
    }
    if (ok && failed > 0)
        log_.Error("Database: " + label + " kept " + std::to_string(count - failed) + " of " +
                   std::to_string(count));
    return ok && failed == 0;
}

size_t RowWrites::WriteMembers(size_t count, const MemberLabel& labelOf, const MemberWrite& write,
                               bool batched) {
    size_t failed = 0;
    auto alone = [&](size_t i) {
        if (!store_.Savepoint(labelOf(i), [&] { write(i); })) ++failed;
    };
    size_t next = 0;
    for (; batched && next < count;) {
        const size_t end = std::min(count, next + kBatch);
        const std::optional<size_t> failedAt = WriteBatch(next, end, labelOf, write);
        if (!failedAt) {
            next = end;
            continue;
        }
        // The batch went back: the members before the failed one are written again.
        for (size_t i = next; i < *failedAt; ++i)
            alone(i);
        if (*failedAt < end) ++failed;
        next = std::min(end, *failedAt + 1);
        break;
    }
    for (; next < count; ++next)
        alone(next);
    return failed;
}

std::optional<size_t> RowWrites::WriteBatch(size_t from, size_t end, const MemberLabel& labelOf,
                                            const MemberWrite& write) {
    size_t failedAt = end;
    // A member's failure dooms the savepoint, whose release then fails without a line.
    const bool kept = store_.Savepoint(labelOf(from), [&] {
        for (size_t i = from; i < end; ++i)
            if (!store_.Guard(labelOf(i), [&] { write(i); })) {
                failedAt = i;
                return;
            }
    });
    if (kept) return std::nullopt;
    return failedAt;
}

bool RowWrites::Together(const std::string& label, bool allOrNothing,
                         const std::function<bool()>& body, bool* committed) {
    bool all = false;
    const bool done = store_.Transaction(label, [&] {
        all = body();
        if (!all && allOrNothing) store_.Abandon();
    });
    if (committed) *committed = done;
    return done && all;
}

// Read in the save's own transaction, so no claim of another server comes between the
// look and the write. Any row of another server means one took the lease after this
// save was made (its expired row too: that server may have saved the character since).
bool RowWrites::LeaseHeldElsewhere(const characters& row) {
    using records::account_leases;
    if (server_.empty()) return false;
    const auto lease = store_.Query<account_leases>("WHERE account = ?", row.account);
    if (lease.empty() || lease.front().server == server_) return false;
    log_.Error("Database: save of " + row.name + " dropped: account " + row.account +
               " was taken by world " + lease.front().world);
    return true;
}

// Every save rewrites the containers: a dropped item leaves no row behind.
bool RowWrites::WriteCharacter(const CharacterRows& character, bool online) {
    if (LeaseHeldElsewhere(character.row)) return false;
    characters row = character.row;
    row.online = online;
    row.lastsaved = DateTime::UtcNow();
    row.deleted = false;
    store_.InsertOrReplace(row);
    store_.Delete<character_inventory>("WHERE character = ?", row.name);
    for (const character_inventory& slot : character.inventory)
        store_.Insert(slot);
    store_.Delete<character_equipment>("WHERE character = ?", row.name);
    for (const character_equipment& slot : character.equipment)
        store_.Insert(slot);
    store_.Delete<character_hotbar>("WHERE character = ?", row.name);
    for (const character_hotbar& slot : character.hotbar)
        store_.Insert(slot);
    store_.InsertOrReplace(character_hotbar_selection{row.name, character.hotbarSelection});
    // With its position: the stored position is one of this world.
    if (!world_.empty()) store_.InsertOrReplace(records::character_worlds{row.name, world_});
    return true;
}

namespace {
std::string CharacterLabel(const CharacterRows& character) {
    return "CharacterSave " + character.row.name;
}
}  // namespace

bool RowWrites::CharacterSave(const CharacterRows& character, bool online, bool useTransaction,
                              const AfterRows& afterRows, size_t index) {
    return Save(CharacterLabel(character), useTransaction, [&] {
        if (WriteCharacter(character, online) && afterRows) afterRows(index);
    });
}

bool RowWrites::CharacterSaveMany(const std::vector<CharacterRows>& all, bool online,
                                  const AfterRows& afterRows) {
    return SaveGroup(
        "CharacterSaveMany", all.size(), [&](size_t i) { return CharacterLabel(all[i]); },
        [&](size_t i) {
            if (WriteCharacter(all[i], online) && afterRows) afterRows(i);
        },
        !afterRows);
}

void RowWrites::WriteStorage(const StorageRows& storage) {
    store_.Delete<world_storages>("WHERE world = ? AND storage = ?", world_, storage.owner);
    for (const storages& row : storage.rows)
        store_.Insert(world_storages{row, world_});
}

bool RowWrites::SaveStorage(const StorageRows& storage, bool useTransaction) {
    return Save("SaveStorage " + storage.owner, useTransaction, [&] { WriteStorage(storage); });
}

bool RowWrites::SaveStorages(const std::vector<StorageRows>& all) {
    return SaveGroup(
        "SaveStorages", all.size(), [&](size_t i) { return "SaveStorage " + all[i].owner; },
        [&](size_t i) { WriteStorage(all[i]); }, true);
}

void RowWrites::WriteFurnace(const FurnaceRows& furnace) {
    store_.Delete<world_furnaces>("WHERE world = ? AND furnace = ?", world_, furnace.owner);
    for (const furnaces& row : furnace.rows)
        store_.Insert(world_furnaces{row, world_});
}

bool RowWrites::SaveFurnace(const FurnaceRows& furnace, bool useTransaction) {
    return Save("SaveFurnace " + furnace.owner, useTransaction, [&] { WriteFurnace(furnace); });
}

bool RowWrites::SaveFurnaces(const std::vector<FurnaceRows>& all) {
    return SaveGroup(
        "SaveFurnaces", all.size(), [&](size_t i) { return "SaveFurnace " + all[i].owner; },
        [&](size_t i) { WriteFurnace(all[i]); }, true);
}

bool RowWrites::SaveStructure(const structures& structure, bool useTransaction) {
    const std::string label = "SaveStructure " + structure.name;
    auto write = [&] { store_.Insert(world_structures{structure, world_}); };
    if (useTransaction || !store_.inTransaction()) return store_.Transaction(label, write);
    // Not a savepoint: the table was emptied for this save, so a structure left out would
    // be lost. The structures stand or fall together and the last save's rows stay.
    return store_.Guard(label, write);
}

bool RowWrites::SaveStructures(const std::vector<structures>& placed) {
    return Save("SaveStructures", false, [&] {
        store_.Delete<world_structures>("WHERE world = ?", world_);
        for (const structures& structure : placed)
            SaveStructure(structure, false);
    });
}

}  // namespace kestrow
