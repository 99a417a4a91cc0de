#pragma once
// Every write of the database, on finished rows and one RecordStore: the database
// writer runs these on its own connection. Each save keeps the transaction rules of the
// game: a character (a chest, a furnace) in one transaction, or in a savepoint of its own
// inside its group's transaction; the structures as one unit.
//
// A savepoint copies every page its member touches into SQLite's statement journal,
// which made the savepoints of a periodic save (one per player) the largest part of
// what the mapper costs over bare statements. So a group whose saves run no callback
// goes kBatch members to a savepoint, each member's writes guarded under its own
// label. When one fails (its line is logged once, as before), the batch goes back
// without a line of its own, the members before the failed one are written again,
// each in a savepoint of its own, the failed one stays undone, and the rest of the
// group goes one savepoint per member: the same rows and the same lines as one
// savepoint each. A group with a callback inside each save (AfterRows) keeps one
// savepoint per member throughout, as the callback must not run twice.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "persistence/SaveRows.h"
#include "persistence/records/account_leases.h"
#include "persistence/records/structures.h"

namespace kestrow {

class Logger;
class RecordStore;

class RowWrites {
  public:
    // Runs inside a character's save, after its rows are written; `index` is the
    // character's place in its group (0 alone).
    using AfterRows = std::function<void(size_t index)>;

    // `world` names the world whose chests, furnaces and structures are written, and in
    // which the characters saved are recorded as standing. `server` is the lease holder
    // the character saves were made under (see AccountLeases); empty: no lease is checked.
    RowWrites(RecordStore& store, const Logger& log, const std::string& world = {},
              const std::string& server = {})
        : store_(store), log_(log), world_(world), server_(server) {}

    bool CreateAccount(const std::string& account, const std::string& stored);
    bool RecordLogin(const std::string& account, const std::optional<std::string>& rehashed);
    bool CharacterDelete(const std::string& characterName);
    bool CharacterSetOnline(const std::string& characterName);

    // useTransaction = false joins the caller's group transaction; with no group open the
    // save takes a transaction of its own all the same.
    bool CharacterSave(const CharacterRows& character, bool online, bool useTransaction,
                       const AfterRows& afterRows = {}, size_t index = 0);
    bool CharacterSaveMany(const std::vector<CharacterRows>& characters, bool online,
                           const AfterRows& afterRows = {});
    bool SaveStorage(const StorageRows& storage, bool useTransaction);
    bool SaveStorages(const std::vector<StorageRows>& storages);
    bool SaveFurnace(const FurnaceRows& furnace, bool useTransaction);
    bool SaveFurnaces(const std::vector<FurnaceRows>& furnaces);
    bool SaveStructure(const records::structures& structure, bool useTransaction);
    bool SaveStructures(const std::vector<records::structures>& placed);
    bool Checkpoint();
    // The accounts' leases (see AccountLeases). ClaimLease leaves `heldBy` empty when the
    // lease was taken, or names the world of the live lease of another server that kept it.
    bool ClaimLease(const records::account_leases& lease, DateTime now, std::string& heldBy);
    bool RenewLeases(const std::string& server, DateTime expires,
                     const std::vector<std::string>& held, std::vector<std::string>& lost);
    bool ReleaseLease(const std::string& account, const std::string& server);
    bool ReleaseLeases(const std::string& server);
    // One transaction around several of the saves above (called with useTransaction =
    // false, each member in a savepoint); `body` answers whether every part was kept.
    // allOrNothing: a part that failed undoes every part. True when all were kept and
    // the transaction committed; `committed` tells the latter alone.
    bool Together(const std::string& label, bool allOrNothing, const std::function<bool()>& body,
                  bool* committed = nullptr);

    // Members of a group under one savepoint until one fails.
    static constexpr size_t kBatch = 64;

  private:
    // A member of a group: its label in the log lines, and its writes.
    using MemberLabel = std::function<std::string(size_t index)>;
    using MemberWrite = std::function<void(size_t index)>;

    bool Save(const std::string& label, bool useTransaction, const std::function<void()>& write);
    // `batched`: the members' writes may run twice (no callback inside them).
    bool SaveGroup(const std::string& label, size_t count, const MemberLabel& labelOf,
                   const MemberWrite& write, bool batched);
    // Writes every member inside the open transaction; the number that failed.
    size_t WriteMembers(size_t count, const MemberLabel& labelOf, const MemberWrite& write,
                        bool batched);
    // Members from..end-1 under one savepoint; the index of the one that failed, `end`
    // when the savepoint itself failed, or nothing when all were kept.
    std::optional<size_t> WriteBatch(size_t from, size_t end, const MemberLabel& labelOf,
                                     const MemberWrite& write);
    // False when the character's rows were left alone: another server holds its lease.
    bool WriteCharacter(const CharacterRows& character, bool online);
    bool LeaseHeldElsewhere(const records::characters& row);
    void WriteStorage(const StorageRows& storage);
    void WriteFurnace(const FurnaceRows& furnace);

    RecordStore& store_;
    const Logger& log_;
    std::string world_;
    std::string server_;
};

}  // namespace kestrow
