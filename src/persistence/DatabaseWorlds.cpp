// Several worlds on one store: the tables that keep each world's objects apart, the
// world each character was saved in, and the accounts' leases (see AccountLeases).
#include "persistence/Database.h"
#include "persistence/RecordStore.h"
#include "persistence/RowWrites.h"
#include "persistence/records/character_worlds.h"
#include "persistence/records/world_objects.h"
#include "persistence/records/worlds.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

namespace kestrow {

using records::account_leases;
using records::character_worlds;
using records::world_furnaces;
using records::world_storages;
using records::world_structures;
using records::worlds;

std::string Database::ResolveWorldName() {
    if (!worldName.empty()) return worldName;
    const SceneInfo* scene = world().scenes().active();
    return scene ? scene->name : std::string("world");
}

void Database::CreateWorldTables() {
    store_->CreateTable<worlds>();
    store_->CreateTable<world_storages>();
    store_->CreateTable<world_furnaces>();
    store_->CreateTable<world_structures>();
    store_->CreateTable<character_worlds>();
    store_->CreateTable<account_leases>();
    AdoptOldWorldObjects();
}

// A file from before there were several worlds had one world, whose objects stand in the
// old tables: the first world that opens it is taken to be that one. The old rows stay
// where they were, so a build of that time still opens the file as it left it; the
// table of worlds keeps a second world from taking them too.
void Database::AdoptOldWorldObjects() {
    if (store_->Exists<worlds>("WHERE name = ?", worldName_)) return;
    const bool first = !store_->Exists<worlds>("");
    store_->Insert(worlds{worldName_, DateTime::UtcNow()});
    if (!first) return;
    size_t adopted = 0;
    for (const storages& row : store_->Query<storages>("")) {
        store_->Insert(world_storages{row, worldName_});
        ++adopted;
    }
    for (const furnaces& row : store_->Query<furnaces>("")) {
        store_->Insert(world_furnaces{row, worldName_});
        ++adopted;
    }
    for (const structures& row : store_->Query<structures>("")) {
        store_->Insert(world_structures{row, worldName_});
        ++adopted;
    }
    if (adopted > 0)
        world().log().Info("Database: world " + worldName_ + " takes over " +
                           std::to_string(adopted) +
                           " chest, furnace and structure row(s) stored before there were "
                           "several worlds");
}

std::string Database::CharacterWorld(const std::string& characterName, bool* failed) {
    std::string found;
    const bool ok = Read("CharacterLoad", {CharacterKey(characterName)}, [&] {
        auto rows = reader_->Query<character_worlds>("WHERE character = ?", characterName);
        if (!rows.empty()) found = rows.front().world;
    });
    if (failed) *failed = !ok;
    return found;
}

Database::LaterWrite Database::QueueLeaseClaim(const account_leases& lease, DateTime now,
                                               std::shared_ptr<std::string> heldBy) {
    return QueueLater({AccountKey(lease.account)},
                      [lease, now, heldBy = std::move(heldBy)](RowWrites& writes) {
                          return writes.ClaimLease(lease, now, *heldBy);
                      });
}

Database::LaterWrite Database::QueueLeaseRenew(const std::string& server, DateTime expires,
                                               std::vector<std::string> held,
                                               std::shared_ptr<std::vector<std::string>> lost) {
    return QueueLater(
        {}, [server, expires, held = std::move(held), lost = std::move(lost)](RowWrites& writes) {
            return writes.RenewLeases(server, expires, held, *lost);
        });
}

// Not kept for a retry like a save: a release that cannot be written costs nothing but
// the wait until the lease expires, and must not hold up the writer meanwhile.
void Database::QueueLeaseRelease(const std::string& account, const std::string& server) {
    QueueLater({AccountKey(account)}, [account, server](RowWrites& writes) {
        return writes.ReleaseLease(account, server);
    });
}

void Database::QueueLeaseReleaseAll(const std::string& server) {
    QueueLater({}, [server](RowWrites& writes) { return writes.ReleaseLeases(server); });
}

}  // namespace kestrow
