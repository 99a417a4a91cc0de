#pragma once
// The server's persistence component: one store, by default the SQLite file
// ("Database.sqlite" in the world's data folder), or a PostgreSQL server that several
// game servers share (UseStore, DatabaseUrl), with the accounts, the characters and every item slot
// of every character, the storages, the furnaces and the placed structures. Server side only.
//
// Two connections: the frame reads on its own, and every write goes through the
// DatabaseWriter, one thread with the writing connection that writes in the order the
// writes were handed in. The Queue* calls copy what they save inside the frame and return
// at once; the other writes wait for their outcome (the login, create and delete writes
// may collect theirs a frame later). A read waits only for the queued writes that touch what it
// reads (that account, that character), so it always sees them.
//
// Nothing here throws. A database error is logged ("Database: <operation> failed: ...")
// and the call answers false or empty; a failed save rolls its transaction back, so a
// character row and its slot rows always change together or not at all. A group save
// (players, storages, furnaces) keeps each member in a savepoint of its own: one bad row
// costs only its own object's save; the structures stand or fall as one.
//
// Saves that cannot be written (a full disk, an I/O error) are kept by the writer and
// retried after a growing delay on the world's clock (Update), never dropped; meanwhile
// logins are refused and writeHealth() says why. Before each queued save the writer
// checks that the path still names the file it opened: a file deleted (or replaced)
// while the server runs is written anew at the same path from the still open one, every
// row of it, and a replacement is moved aside (DatabaseFile.cpp).
//
// The Player glue (DatabaseCharacters.cpp) turns a player object into a CharacterSnapshot
// and back; everything below it works on plain rows and slots.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/ItemSlot.h"
#include "persistence/CharacterSnapshot.h"
#include "persistence/DatabaseUrl.h"
#include "persistence/DatabaseWriter.h"
#include "persistence/FileIdentity.h"
#include "persistence/ItemNames.h"
#include "persistence/OwnedSlots.h"
#include "persistence/PlacedStructure.h"
#include "persistence/SaveRows.h"
#include "persistence/SaveStats.h"
#include "persistence/records/account_leases.h"
#include "persistence/records/accounts.h"
#include "persistence/records/character_equipment.h"
#include "persistence/records/character_hotbar.h"
#include "persistence/records/character_hotbar_selection.h"
#include "persistence/records/character_inventory.h"
#include "persistence/records/characters.h"
#include "persistence/records/furnaces.h"
#include "persistence/records/storages.h"
#include "persistence/records/structures.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "vitals/PlayerEvent.h"

namespace kestrow {

class Furnace;
class GameObject;
class Player;
class Storage;
class PlayerHotbar;
class RecordStore;
class RowWrites;

class Database : public Component {
  public:
    // The record types under the names the game gives them (Database::characters, ...).
    using accounts = records::accounts;
    using characters = records::characters;
    using character_inventory = records::character_inventory;
    using character_equipment = records::character_equipment;
    using character_hotbar = records::character_hotbar;
    using character_hotbar_selection = records::character_hotbar_selection;
    using storages = records::storages;
    using furnaces = records::furnaces;
    using structures = records::structures;
    // Runs inside a character's save transaction, after its rows are written.
    using AfterRows = std::function<void(const CharacterSnapshot&)>;

    std::string databaseFile = "Database.sqlite";  // in the world's data folder
    // The world this server runs, when several share one store: its chests, furnaces and
    // structures are kept under this name, and its characters are recorded as standing in
    // it. Empty: the active level's name. Read at Connect.
    std::string worldName;
    // This server's id in account_leases (AccountLeases sets it). A character save queued
    // under it writes only while no other server holds the account's lease; empty: no
    // lease is looked at, as when the server takes none.
    std::string leaseServer;
    // Milliseconds a statement waits for another program's lock (a backup tool, an
    // operator's query) before it fails. Long enough to ride out a short lock, short
    // enough that a frame blocked by it stays a hitch.
    int32_t busyTimeoutMs = 250;
    Event<> onConnected;          // after the tables exist
    PlayerEvent onCharacterLoad;  // after a character was loaded, lobby previews too
    PlayerEvent onCharacterSave;  // after a character's rows, inside its transaction

    Database();
    ~Database() override;

    // The world's database: the first Database that woke or connected.
    static Database* singleton(World& world);
    // Where every Database of `world` keeps its data from its next Connect on; without
    // it, the SQLite file `databaseFile` in the data folder.
    static void UseStore(World& world, DatabaseUrl url);

    void Awake() override;
    // Schedules the retries of a save that could not be written, and the fresh copy of
    // a file that was deleted.
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Opens or creates the file, creates missing tables, indexes and columns, raises
    // onConnected and logs "connected to database". A file that cannot be opened or
    // written (read-only, locked, not a database) is logged and leaves the database
    // unconnected; every later call then fails softly.
    void Connect();
    bool connected() const;
    // Why the last Connect failed, or empty.
    const std::string& connectProblem() const { return connectProblem_; }
    // Closes the file after every queued write is done (a save that cannot be written
    // gets one more try, then is named in the log and in unwritten()); the quitting
    // application and OnDestroy call it.
    void Close();
    // What the last Close could not write: the labels of the saves lost with the process.
    const std::vector<std::string>& unwritten() const { return unwritten_; }
    // The writer's state, for the log, the status and the metrics: whether a save is
    // stuck, which, why, and how many writes wait behind it.
    DatabaseWriter::Health writeHealth() const;
    // False while a save cannot be written or the file is gone: a login then would be
    // admitted into a world whose progress is not kept.
    bool acceptsLogins() const;
    // The reason of the last failed read or write, for the answers that pass it on.
    const std::string& lastError() const { return lastError_; }
    // The SQLite file (meaningless on a server store).
    std::filesystem::path path() const;
    // The world name in use since the last Connect (see worldName).
    const std::string& currentWorld() const { return worldName_; }
    // The store as the log names it: the file's path, or the server's URL with its
    // password masked.
    std::string where() const;
    bool onServer() const;

    // Accounts. The first login of an unknown name creates the account with this
    // password; false for a blank account or password, a banned account or another
    // password. A good check records the login time.
    bool TryLogin(const std::string& account, const std::string& password);
    // The steps of TryLogin apart, for a login whose password check runs off the main
    // thread. FindAccount: the account's row, or none; `failed` when it could not be read.
    struct AccountLookup {
        bool failed = false;
        std::optional<accounts> row;
    };
    AccountLookup FindAccount(const std::string& account);
    // A new account whose password column holds `stored` (PasswordStorage::Hash of the
    // client's hash); false when the database fails.
    bool CreateAccount(const std::string& account, const std::string& stored);
    // After a good check: lastlogin = now, and the stored string replaced by `rehashed`
    // when set. False when the database fails.
    bool RecordLogin(const std::string& account, const std::optional<std::string>& rehashed);
    // The same two writes queued, for a login that must not stall the frame behind a
    // periodic save being written: the handshake collects the outcome with Collect.
    // Queued while the database is closed, the write has failed ("not connected") already.
    struct LaterWrite {
        uint64_t ticket = 0;
        std::shared_ptr<DatabaseWriter::Outcome> outcome;
    };
    LaterWrite QueueCreateAccount(const std::string& account, const std::string& stored);
    LaterWrite QueueRecordLogin(const std::string& account,
                                const std::optional<std::string>& rehashed);
    // A new character's first save and a delete, for the lobby's answers likewise.
    LaterWrite QueueCharacterCreate(Player& player);
    LaterWrite QueueCharacterDelete(const std::string& characterName, const std::string& account);
    // True once the write is done (its outcome in `ok`, a failure's reason in lastError).
    // Waits for it unless a periodic save still to be written is ahead of it; then false,
    // and the caller asks again in a later frame.
    bool Collect(const LaterWrite& write, bool& ok);

    // Several worlds on one store (DatabaseWorlds.cpp). The world the character was last
    // saved in; empty when none is recorded (saved before there were several worlds).
    std::string CharacterWorld(const std::string& characterName, bool* failed = nullptr);
    // The account's lease for `lease.world` and `lease.server` until `lease.expires`,
    // taken when the account has none, one of this server, or one expired before `now`.
    // Once done, `heldBy` names the world of another server's live lease that kept it, or
    // stays empty when the lease was taken.
    LaterWrite QueueLeaseClaim(const records::account_leases& lease, DateTime now,
                               std::shared_ptr<std::string> heldBy);
    // Pushes the expiry of every lease of `server` to `expires`; once done, `lost` holds
    // those of `held` that are no longer this server's (taken after they expired).
    LaterWrite QueueLeaseRenew(const std::string& server, DateTime expires,
                               std::vector<std::string> held,
                               std::shared_ptr<std::vector<std::string>> lost);
    // Drops the account's lease if `server` holds it; queued behind the account's saves.
    void QueueLeaseRelease(const std::string& account, const std::string& server);
    // Drops every lease of `server`.
    void QueueLeaseReleaseAll(const std::string& server);

    // Characters. Names compare without regard to ASCII case. Each read sets `*failed`,
    // when given, to whether the file could not be read, since an empty answer then says
    // nothing about what is stored.
    bool CharacterExists(const std::string& characterName, bool* failed = nullptr);  // deleted too
    // Soft: the row and items stay. False when the database fails.
    bool CharacterDelete(const std::string& characterName);
    // Names of the account's live characters, the one saved last at the end.
    std::vector<std::string> CharactersForAccount(const std::string& account,
                                                  bool* failed = nullptr);
    // The row of a live character; none for a missing or deleted one.
    std::optional<characters> CharacterRow(const std::string& characterName,
                                           bool* failed = nullptr);
    // What loading into the world records: online = 1, lastsaved = now.
    void CharacterSetOnline(const std::string& characterName);
    // Writes the character row (online as given, lastsaved = now, deleted = 0) and its
    // container rows. useTransaction = false joins the caller's group transaction; with
    // no group open the save takes a transaction of its own all the same.
    bool CharacterSave(const CharacterSnapshot& snapshot, bool online, bool useTransaction,
                       const AfterRows& afterRows = {});
    // One transaction for all, each character in a savepoint of its own: a failing one is
    // rolled back and named in the log, the others are kept. True when all were saved.
    bool CharacterSaveMany(const std::vector<CharacterSnapshot>& snapshots, bool online,
                           const AfterRows& afterRows = {});

    // A live character as a player object of its class template (one of `prefabs`), at
    // its stored pose with its slots and vitals; not spawned. Unless a preview, the row
    // is marked online. None for a missing or deleted character, a class template not in
    // `prefabs` (logged: "no prefab found for class: ...") or a database failure, which
    // sets `*failed` when given.
    GameObject* CharacterLoad(const std::string& characterName,
                              const std::vector<std::string>& prefabs, bool isPreview,
                              bool* failed = nullptr);
    // The player's row and container rows, then onCharacterSave, in one transaction.
    bool CharacterSave(Player& player, bool online, bool useTransaction);
    bool CharacterSaveMany(const std::vector<Player*>& players, bool online);
    // What a save of the player writes.
    static CharacterSnapshot Snapshot(Player& player);

    // Character containers: `size` slots by the owner's name, bad rows skipped with the
    // "LoadInventory: skipped ..." warnings (LoadEquipment, LoadHotbar alike). None when the
    // database fails: a container loaded empty by mistake would wipe its rows at the next
    // save, so the caller must refuse the load instead.
    std::optional<std::vector<ItemSlot>> LoadInventory(const std::string& owner, int32_t size);
    std::optional<std::vector<ItemSlot>> LoadEquipment(const std::string& owner, int32_t size);
    std::optional<std::vector<ItemSlot>> LoadHotbar(const std::string& owner, int32_t size);
    // None when the character has no row (the hotbar keeps its selection).
    std::optional<int32_t> LoadHotbarSelection(const std::string& owner);

    // World containers: bad rows are skipped silently. None when the database fails, as above.
    std::optional<std::vector<ItemSlot>> LoadStorage(const std::string& owner, int32_t size);
    bool SaveStorage(const OwnedSlots& storage, bool useTransaction);
    // One transaction, a savepoint per storage (furnace) as for the characters.
    bool SaveStorages(const std::vector<OwnedSlots>& storages);
    // Ingredient, fuel and result; each set only when a row restored it.
    using FurnaceSlots = std::array<std::optional<ItemSlot>, 3>;
    std::optional<FurnaceSlots> LoadFurnace(const std::string& owner);
    // The owner's slots are ingredient, fuel and result; further ones are not stored.
    bool SaveFurnace(const OwnedSlots& furnace, bool useTransaction);
    bool SaveFurnaces(const std::vector<OwnedSlots>& furnaces);
    // The rows as stored; the caller re-creates those whose template still exists. None
    // when the database fails: the caller must then not save structures over the table.
    std::optional<std::vector<structures>> LoadStructures();
    bool SaveStructure(const structures& structure, bool useTransaction);
    // Replaces the whole table, so it holds exactly the structures of this save.
    bool SaveStructures(const std::vector<structures>& placed);

    // After a periodic save: a copy of the file alone then holds every completed save.
    bool Checkpoint();

    // Queued saves: what is saved is copied now, in the frame, as plain values (slots as
    // numbers, the character's fields); the writer turns the copy into rows (item names and
    // all) and writes them. The call returns at once. `savedLine`, when given, is logged once every
    // member was kept. `periodic` marks the parts of a periodic save (see periodicSaveInProgress).
    // onCharacterSave is raised as the rows are taken, since the player may be gone by the
    // time they are written.
    void QueueCharacterSave(Player& player, bool online, std::string savedLine);
    void QueueCharacterSaveMany(const std::vector<Player*>& players, bool online,
                                std::string savedLine, bool periodic);
    void QueueCharacterSaveMany(std::vector<CharacterSnapshot> snapshots, bool online,
                                std::string savedLine, bool periodic);
    // The periodic and the shutdown save: every player of `players` (online as given),
    // every chest, furnace and structure of the world, in one transaction, so items that
    // moved between a player and a chest are never stored in both or in neither. Logs
    // "saved N player(s)" + `when` and the other groups' lines, as the group saves do.
    void QueueWorldSave(const std::vector<Player*>& players, bool online, const std::string& when,
                        bool periodic);
    // A leaving player's save (offline), with every chest and furnace it moved items to
    // or from since the last save, and every other player linked to those (online), in
    // one transaction that keeps all or nothing. `savedLine` is logged once written.
    void QueueLogoutSave(Player& player, std::string savedLine);
    // "saved N storage(s)" (furnace(s), structure(s)) when there were any and all were kept.
    void QueueStorages(World& world, bool periodic);
    void QueueFurnaces(World& world, bool periodic);
    void QueueStructures(World& world, bool periodic);
    void QueueStorages(std::vector<OwnedSlots> storages, bool periodic);
    void QueueFurnaces(std::vector<OwnedSlots> furnaces, bool periodic);
    void QueueStructures(std::vector<structures> placed, bool periodic);
    void QueueCheckpoint(bool periodic);
    // A part of the last periodic save is still queued or being written.
    bool periodicSaveInProgress() const;
    // Waits until every write handed in is done; false when the writer stopped at a
    // save that cannot be written (it stays queued).
    bool Flush();
    // The writer, for tests that force an interleaving with its gate.
    DatabaseWriter& writer();
    // How the queued saves went, for the metrics.
    std::shared_ptr<const SaveStats> saveStats() const { return saveStats_; }
    // Queued writes not yet done, read without waiting for the writer.
    size_t writerQueueSample() const { return writer_ ? writer_->pendingSample() : 0; }

    // What a save writes, as rows, the items named by `names`. Plain functions of their
    // arguments, so the writer thread runs them for the queued saves.
    static CharacterRows Rows(const CharacterSnapshot& snapshot, const ItemNames& names,
                              const Logger& log);
    static StorageRows Rows(const OwnedSlots& storage, const ItemNames& names, const Logger& log);
    static FurnaceRows FurnaceRowsOf(const OwnedSlots& furnace, const ItemNames& names,
                                     const Logger& log);
    // The names of the item registry in use, for rows made now or on the writer. Taken on
    // the frame thread; the same table while the registry holds the same definitions.
    std::shared_ptr<const ItemNames> itemNames();
    // The keys of the writes a read must wait for.
    using Key = DatabaseWriter::Key;
    using Keys = DatabaseWriter::Keys;
    static Key AccountKey(std::string_view account);
    static Key AccountCharactersKey(std::string_view account);
    static Key CharacterKey(std::string_view characterName);
    static Key StorageKey(std::string_view storage);
    static Key FurnaceKey(std::string_view furnace);
    static Key StructuresKey();

    // The world's objects. A storage or furnace that starts on the server while the
    // database is connected loads itself through these (slots restored, bad rows skipped);
    // false when the rows could not be read, and the object then stays out of the saves.
    bool LoadStorage(Storage& storage);
    bool LoadFurnace(Furnace& furnace);
    // The periodic save's groups over the world's registries: the number of objects in
    // the group; `ok` tells whether every one of them was saved.
    size_t SaveStorages(World& world, bool* ok = nullptr);
    size_t SaveFurnaces(World& world, bool* ok = nullptr);
    size_t SaveStructures(World& world, bool* ok = nullptr);
    // Server start: re-creates and spawns every stored structure whose template (one of
    // `spawnTemplates` tagged "Structure", matched by object name) still exists. The
    // number made; none when the table could not be read.
    std::optional<size_t> LoadStructures(const std::vector<std::string>& spawnTemplates);

    // The writing connection, for tests and tools that look at the file. Touch it only
    // while no write is queued (after Flush).
    RecordStore& store();

  private:
    struct Singleton {
        Database* instance = nullptr;
    };
    struct Store {
        DatabaseUrl url;
    };
    const DatabaseUrl& url() const;
    bool OpenConnections();

    void ClaimSingleton();
    void CreateTables();
    std::string ResolveWorldName();
    void CreateWorldTables();
    // The first world on a store takes over the rows of the single-world tables.
    void AdoptOldWorldObjects();
    // A read on the frame's connection, after the queued writes touching `keys`.
    bool Read(std::string_view label, const Keys& keys, const std::function<void()>& body);
    // A write handed to the writer, waiting for its outcome.
    bool Write(Keys keys, const std::function<bool(RowWrites&)>& write);
    LaterWrite QueueLater(Keys keys, std::function<bool(RowWrites&)> write);
    // A write handed to the writer; `savedLine` is logged when it was kept.
    void Queue(Keys keys, std::function<bool(RowWrites&)> write, std::string savedLine,
               bool periodic, std::string label);
    // Why the writer must not write the file now (run on the writer before each save).
    std::string FileCheck() const;
    void RememberFile();
    // Writes a fresh copy of the open database over the path that lost its file and
    // reopens both connections on it; the writer must be parked. False when it could not.
    bool RestoreFile();
    bool WriteFreshCopy(const std::filesystem::path& copy);
    bool ReopenOn(const std::filesystem::path& file);
    void LookAtFile();
    static void AddCharacterKeys(const records::characters& row, Keys& keys);
    template <class Row>
    std::optional<std::vector<ItemSlot>> LoadCharacterSlots(const std::string& owner, int32_t size,
                                                            std::string_view operation);
    bool LoadCharacterSlots(Player& player);
    void LoadSelection(PlayerHotbar& hotbar, const std::string& owner);
    void LoadVitals(Player& player, const characters& row);
    void AttachWorldObjects();
    void DetachWorldObjects();
    std::vector<OwnedSlots> StoragesOf(World& world);
    std::vector<OwnedSlots> FurnacesOf(World& world);
    std::vector<structures> StructureRowsOf(World& world);
    std::vector<PlacedStructure> PlacedStructuresOf(World& world);
    void QueueCharacterSnapshots(std::vector<CharacterSnapshot> snapshots, bool online,
                                 std::string savedLine, bool periodic);
    // The players' copies, onCharacterSave raised for each as it is taken.
    std::vector<CharacterSnapshot> SnapshotsOf(const std::vector<Player*>& players);

    RecordStore& reader();

    std::unique_ptr<RecordStore> store_;   // the writing connection, the writer's
    std::unique_ptr<RecordStore> reader_;  // the frame's reads
    std::unique_ptr<DatabaseWriter> writer_;
    std::shared_ptr<const ItemNames> itemNames_;  // the frame's; each queued save holds its own
    std::shared_ptr<SaveStats> saveStats_ = std::make_shared<SaveStats>();
    std::string connectProblem_;
    std::string lastError_;
    std::string worldName_;  // read by the writer's jobs; changes only while it is stopped
    std::optional<FileIdentity> file_;  // the file opened; read by the writer's check
    std::vector<std::string> unwritten_;
    uint32_t seenAttempts_ = 0;  // the failed attempts the retry below is for
    double retryAt_ = -1;        // world time of the next retry, or -1
    double nextFileLook_ = 0;
};

}  // namespace kestrow
