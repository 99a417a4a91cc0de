#pragma once
// Every write of the database, on finished rows and one RecordStore: the database
// writer runs these on its own connection. Each save keeps the transaction rules of the
// game: a character (a chest, a furnace) in one transaction, or in a savepoint of its own
// inside its group's transaction; the structures as one unit.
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
    // which the characters saved are recorded as standing.
    RowWrites(RecordStore& store, const Logger& log, const std::string& world = {})
        : store_(store), log_(log), world_(world) {}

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

  private:
    bool Save(const std::string& label, bool useTransaction, const std::function<void()>& write);
    bool SaveGroup(const std::string& label, size_t count,
                   const std::function<bool(size_t)>& saveMember);
    void WriteCharacter(const CharacterRows& character, bool online);

    RecordStore& store_;
    const Logger& log_;
    std::string world_;
};

}  // namespace kestrow
