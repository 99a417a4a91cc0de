#include "persistence/Database.h"

#include <chrono>
#include <system_error>

#include "core/Extensions.h"
#include "items/ItemRegistry.h"
#include "persistence/PasswordStorage.h"
#include "persistence/RecordStore.h"
#include "persistence/RowWrites.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(Database) {
    type.Field("databaseFile", &Database::databaseFile);
    type.Field("busyTimeoutMs", &Database::busyTimeoutMs);
    type.EventField("onConnected", &Database::onConnected);
    type.EventField("onCharacterLoad", &Database::onCharacterLoad);
    type.EventField("onCharacterSave", &Database::onCharacterSave);
    type.Method("Connect", &Database::Connect);
}

Database::Database() = default;
Database::~Database() = default;

Database* Database::singleton(World& world) {
    return world.registry<Singleton>().instance;
}

void Database::UseStore(World& world, DatabaseUrl url) {
    world.registry<Store>().url = std::move(url);
}

const DatabaseUrl& Database::url() const {
    return world().registry<Store>().url;
}

bool Database::onServer() const {
    return url().isServer();
}

std::string Database::where() const {
    return onServer() ? url().shown() : path().string();
}

void Database::Awake() {
    ClaimSingleton();
}

void Database::ClaimSingleton() {
    Singleton& s = world().registry<Singleton>();
    if (!s.instance) s.instance = this;
}

void Database::OnApplicationQuit() {
    Close();
}

void Database::OnDestroy() {
    Close();
    Singleton& s = world().registry<Singleton>();
    if (s.instance == this) s.instance = nullptr;
}

RecordStore& Database::store() {
    if (!store_) store_ = std::make_unique<RecordStore>(world().log());
    return *store_;
}

RecordStore& Database::reader() {
    if (!reader_) reader_ = std::make_unique<RecordStore>(world().log());
    return *reader_;
}

// The definitions are loaded once at start and never change while the server runs, so on
// a server this is one table for its whole run; a test that puts another registry in
// place gets a new table at its next save, while the saves queued before keep theirs.
std::shared_ptr<const ItemNames> Database::itemNames() {
    itemNames_ = ItemNames::For(ScriptableItem::dict(), std::move(itemNames_));
    return itemNames_;
}

DatabaseWriter& Database::writer() {
    if (!writer_) writer_ = std::make_unique<DatabaseWriter>(store(), &world().log());
    return *writer_;
}

bool Database::connected() const {
    return store_ && store_->isOpen();
}

std::filesystem::path Database::path() const {
    const std::filesystem::path& file = url().file();
    return world().dataFolder() / (file.empty() ? std::filesystem::path(databaseFile) : file);
}

void Database::Close() {
    // Every write handed in is finished first: a stop never loses a queued save it can
    // write. A file deleted meanwhile is written anew first, so those saves land in it.
    if (writer_ && writer_->running()) {
        const DatabaseWriter::Health health = writer_->health();
        if (health.cannotWrite && health.fileProblem && RestoreFile()) {
            writer_->Retry();
            writer_->Flush();
        }
        writer_->Stop();
        unwritten_ = writer_->unwritten();
        if (!unwritten_.empty()) {
            std::string names;
            for (const std::string& label : unwritten_)
                names += (names.empty() ? "" : ", ") + label;
            world().log().Error("Database: " + std::to_string(unwritten_.size()) +
                                " save(s) could not be written to " + where() +
                                " and are lost: " + names);
        }
    }
    if (reader_) reader_->Close();
    if (store_) store_->Close();
    DetachWorldObjects();
}

void Database::Connect() {
    ClaimSingleton();  // the first Database that connects is the world's, even unwoken
    connectProblem_.clear();
    // A second start of a server in this world: what the last one queued is written on
    // the old connection before it is reopened.
    if (writer_) writer_->Stop();
    if (reader_) reader_->Close();
    worldName_ = ResolveWorldName();
    if (!PasswordStorage::Initialise()) {
        connectProblem_ = "libsodium could not start";
        world().log().Error("Database: libsodium could not start, so no login can be checked");
        return;
    }
    if (!OpenConnections()) return;
    if (onServer())
        file_.reset();
    else
        RememberFile();
    writer().SetCheck([this] { return FileCheck(); });
    writer().Start();
    AttachWorldObjects();
    onConnected.Invoke();
    world().log().Info("connected to database");
}

// The writing connection first: it makes the schema. The frame's reads go through a
// connection of their own, so they never wait for the writer's transactions.
bool Database::OpenConnections() {
    auto open = [this](RecordStore& store) {
        if (onServer()) return store.OpenServer(url().connection(), url().shown());
        std::error_code ignored;  // a folder that cannot be made shows up as the open error
        std::filesystem::create_directories(path().parent_path(), ignored);
        return store.Open(path(), busyTimeoutMs);
    };
    auto fail = [this](const std::string& problem) {
        connectProblem_ = problem;
        store().Close();
        return false;
    };
    if (!open(store())) return fail(store().lastError());
    // One transaction, so a store is never left with half of a schema upgrade.
    if (!store().Transaction("Connect", [this] { CreateTables(); }))
        return fail(store().lastError());
    // A store that opens but takes no writes would serve logins it cannot keep.
    if (std::string problem = store().WriteProblem(); !problem.empty()) {
        world().log().Error("Database: " + where() + " cannot be written: " + problem);
        return fail(problem);
    }
    if (!open(reader())) return fail(reader().lastError());
    if (onServer()) world().log().Info("Database: using PostgreSQL at " + url().shown());
    return true;
}

void Database::CreateTables() {
    store_->PrepareSchema();
    store_->CreateTable<accounts>();
    store_->CreateTable<characters>();
    store_->CreateTable<character_inventory>();
    store_->CreateTable<character_equipment>();
    store_->CreateTable<character_hotbar>();
    store_->CreateTable<character_hotbar_selection>();
    store_->CreateTable<storages>();
    store_->CreateTable<furnaces>();
    store_->CreateTable<structures>();
    CreateWorldTables();
}

bool Database::TryLogin(const std::string& account, const std::string& password) {
    if (Extensions::IsNullOrWhiteSpace(account) || Extensions::IsNullOrWhiteSpace(password))
        return false;
    const AccountLookup found = FindAccount(account);
    if (found.failed) return false;
    if (!found.row) {
        // Created with this very password, so the check cannot fail.
        std::optional<std::string> stored = PasswordStorage::Hash(password);
        return stored && CreateAccount(account, *stored);
    }
    if (found.row->banned) return false;
    const PasswordStorage::Checked checked = PasswordStorage::Check(found.row->password, password);
    return checked.match && RecordLogin(account, checked.rehashed);
}

Database::AccountLookup Database::FindAccount(const std::string& account) {
    AccountLookup found;
    found.failed = !Read("TryLogin", {AccountKey(account)}, [&] {
        std::vector<accounts> rows = reader_->Query<accounts>("WHERE name = ?", account);
        if (!rows.empty()) found.row = std::move(rows.front());
    });
    return found;
}

bool Database::CreateAccount(const std::string& account, const std::string& stored) {
    return Write({AccountKey(account)},
                 [&](RowWrites& writes) { return writes.CreateAccount(account, stored); });
}

bool Database::RecordLogin(const std::string& account, const std::optional<std::string>& rehashed) {
    return Write({AccountKey(account)},
                 [&](RowWrites& writes) { return writes.RecordLogin(account, rehashed); });
}

Database::LaterWrite Database::QueueCreateAccount(const std::string& account,
                                                  const std::string& stored) {
    return QueueLater({AccountKey(account)}, [account, stored](RowWrites& writes) {
        return writes.CreateAccount(account, stored);
    });
}

Database::LaterWrite Database::QueueRecordLogin(const std::string& account,
                                                const std::optional<std::string>& rehashed) {
    return QueueLater({AccountKey(account)}, [account, rehashed](RowWrites& writes) {
        return writes.RecordLogin(account, rehashed);
    });
}

Database::LaterWrite Database::QueueLater(Keys keys, std::function<bool(RowWrites&)> write) {
    const Logger& log = world().log();
    LaterWrite later{0, std::make_shared<DatabaseWriter::Outcome>()};
    later.ticket = writer().QueueTracked(
        std::move(keys),
        [&log, &worldName = worldName_, server = leaseServer,
         write = std::move(write)](RecordStore& store) {
            RowWrites writes(store, log, worldName, server);
            return write(writes);
        },
        later.outcome);
    return later;
}

// Waiting for a few small writes keeps the frame that answers a login the same as
// before; waiting for a whole periodic save would stall the frame, so that case is left
// for a later frame.
bool Database::Collect(const LaterWrite& write, bool& ok) {
    if (write.ticket != 0 && !writer().Done(write.ticket)) {
        if (writer().BehindBulk(write.ticket) || !writer().WaitFor(write.ticket)) return false;
    }
    ok = write.outcome->ok;
    if (!ok) lastError_ = write.outcome->error;
    return true;
}

bool Database::CharacterExists(const std::string& characterName, bool* failed) {
    bool found = false;
    const bool read = Read("CharacterExists", {CharacterKey(characterName)}, [&] {
        found = reader_->Exists<characters>("WHERE name = ?", characterName);
    });
    if (failed) *failed = !read;
    return found;
}

bool Database::CharacterDelete(const std::string& characterName) {
    return Write({CharacterKey(characterName)},
                 [&](RowWrites& writes) { return writes.CharacterDelete(characterName); });
}

std::vector<std::string> Database::CharactersForAccount(const std::string& account, bool* failed) {
    std::vector<std::string> names;
    const bool read = Read("CharactersForAccount", {AccountCharactersKey(account)}, [&] {
        // Every save and every entry into the world stamps lastsaved: the last played comes
        // last. A row from before the deleted column existed holds null there and is live.
        for (const characters& row :
             reader_->Query<characters>("WHERE account = ? AND COALESCE(deleted, 0) = 0 "
                                        "ORDER BY COALESCE(lastsaved, 0), name",
                                        account))
            names.push_back(row.name);
    });
    if (failed) *failed = !read;
    return names;
}

std::optional<Database::characters> Database::CharacterRow(const std::string& characterName,
                                                           bool* failed) {
    std::optional<characters> found;
    const bool read = Read("CharacterLoad", {CharacterKey(characterName)}, [&] {
        std::vector<characters> rows = reader_->Query<characters>(
            "WHERE name = ? AND COALESCE(deleted, 0) = 0", characterName);
        if (!rows.empty()) found = std::move(rows.front());
    });
    if (failed) *failed = !read;
    return found;
}

// Nobody waits for it: a failure is logged, and the next save writes the flag again.
void Database::CharacterSetOnline(const std::string& characterName) {
    if (writer_ && writer_->full()) return;
    Queue(
        {CharacterKey(characterName)},
        [characterName](RowWrites& writes) { return writes.CharacterSetOnline(characterName); }, "",
        false, "online flag of " + characterName);
}

bool Database::Checkpoint() {
    return connected() && Write({}, [](RowWrites& writes) { return writes.Checkpoint(); });
}

void Database::QueueCheckpoint(bool periodic) {
    if (!connected()) return;
    Queue(
        {}, [](RowWrites& writes) { return writes.Checkpoint(); }, "", periodic, "Checkpoint");
}

bool Database::CharacterSave(const CharacterSnapshot& snapshot, bool online, bool useTransaction,
                             const AfterRows& afterRows) {
    const CharacterRows rows = Rows(snapshot, *itemNames(), world().log());
    Keys keys;
    AddCharacterKeys(rows.row, keys);
    return Write(std::move(keys), [&](RowWrites& writes) {
        return writes.CharacterSave(rows, online, useTransaction, [&](size_t) {
            if (afterRows) afterRows(snapshot);
        });
    });
}

bool Database::CharacterSaveMany(const std::vector<CharacterSnapshot>& snapshots, bool online,
                                 const AfterRows& afterRows) {
    std::vector<CharacterRows> rows;
    Keys keys;
    rows.reserve(snapshots.size());
    const std::shared_ptr<const ItemNames> names = itemNames();
    for (const CharacterSnapshot& snapshot : snapshots) {
        rows.push_back(Rows(snapshot, *names, world().log()));
        AddCharacterKeys(rows.back().row, keys);
    }
    // Without a callback the writes may batch their savepoints (RowWrites).
    RowWrites::AfterRows after;
    if (afterRows) after = [&](size_t i) { afterRows(snapshots[i]); };
    return Write(std::move(keys),
                 [&](RowWrites& writes) { return writes.CharacterSaveMany(rows, online, after); });
}

bool Database::Read(std::string_view label, const Keys& keys, const std::function<void()>& body) {
    if (writer_ && !writer_->AwaitKeys(keys)) {
        // What it would read is in a save still waiting to be written.
        const DatabaseWriter::Health health = writer_->health();
        lastError_ = "the database cannot be written (" + health.what + ": " + health.reason + ")";
        world().log().Error("Database: " + std::string(label) + " failed: " + lastError_);
        return false;
    }
    if (reader().Guard(label, body)) return true;
    // A server connection that broke since the last read is made anew for a second try.
    if (reader_->lastErrorLostConnection() && reader_->Guard(label, body)) return true;
    lastError_ = reader_->lastError();
    return false;
}

// In its turn after every write handed in before it; the writer hands this thread the
// connection, so the callbacks inside a save (onCharacterSave) run on the frame thread.
bool Database::Write(Keys keys, const std::function<bool(RowWrites&)>& write) {
    const Logger& log = world().log();
    DatabaseWriter::Outcome outcome = writer().Run(std::move(keys), [&](RecordStore& store) {
        RowWrites writes(store, log, worldName_, leaseServer);
        return write(writes);
    });
    if (!outcome.ok) lastError_ = outcome.error;
    return outcome.ok;
}

void Database::Queue(Keys keys, std::function<bool(RowWrites&)> write, std::string savedLine,
                     bool periodic, std::string label) {
    const Logger& log = world().log();
    writer().Queue(
        std::move(keys),
        [&log, &worldName = worldName_, server = leaseServer, stats = saveStats_,
         write = std::move(write), savedLine = std::move(savedLine)](RecordStore& store) {
            const auto start = std::chrono::steady_clock::now();
            RowWrites writes(store, log, worldName, server);
            const bool ok = write(writes);
            if (ok && !savedLine.empty()) log.Info(savedLine);
            stats->Record(
                ok,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            return ok;
        },
        periodic, std::move(label));
}

bool Database::periodicSaveInProgress() const {
    return writer_ && writer_->pendingBulk() > 0;
}

bool Database::Flush() {
    return !writer_ || writer_->Flush();
}

namespace {

// FNV-1a over a kind letter and a name, with no text made on the way.
Database::Key KeyOf(char kind, std::string_view name, bool folded) {
    uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](char c) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    };
    add(kind);
    for (char c : name)
        add(folded && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return hash;
}

}  // namespace

// Names compare without regard to ASCII case in the file, so the keys do as well; a key
// too wide (two names with one hash) only makes a read wait for a write it did not need.
// The kinds: account, an account's list, character, storage, furnace, the structures.
Database::Key Database::AccountKey(std::string_view account) {
    return KeyOf('a', account, true);
}

Database::Key Database::AccountCharactersKey(std::string_view account) {
    return KeyOf('l', account, true);
}

Database::Key Database::CharacterKey(std::string_view characterName) {
    return KeyOf('c', characterName, true);
}

// World containers keep their scene names as they are.
Database::Key Database::StorageKey(std::string_view storage) {
    return KeyOf('s', storage, false);
}

Database::Key Database::FurnaceKey(std::string_view furnace) {
    return KeyOf('f', furnace, false);
}

Database::Key Database::StructuresKey() {
    return KeyOf('t', "", false);
}

void Database::AddCharacterKeys(const characters& row, Keys& keys) {
    keys.push_back(CharacterKey(row.name));
    keys.push_back(AccountCharactersKey(row.account));
}

}  // namespace kestrow
