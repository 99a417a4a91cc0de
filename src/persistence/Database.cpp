#include "persistence/Database.h"

#include <system_error>

#include "core/Extensions.h"
#include "persistence/PasswordStorage.h"
#include "persistence/RecordStore.h"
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

bool Database::connected() const {
    return store_ && store_->isOpen();
}

std::filesystem::path Database::path() const {
    return world().dataFolder() / databaseFile;
}

void Database::Close() {
    if (store_) store_->Close();
    DetachWorldObjects();
}

void Database::Connect() {
    ClaimSingleton();  // the first Database that connects is the world's, even unwoken
    connectProblem_.clear();
    if (!PasswordStorage::Initialise()) {
        connectProblem_ = "libsodium could not start";
        world().log().Error("Database: libsodium could not start, so no login can be checked");
        return;
    }
    std::error_code ignored;  // a folder that cannot be made shows up as the open error
    std::filesystem::create_directories(world().dataFolder(), ignored);
    if (!store().Open(path(), busyTimeoutMs)) {
        connectProblem_ = store().lastError();
        return;
    }
    // One transaction, so a file is never left with half of a schema upgrade.
    if (!store().Transaction("Connect", [this] { CreateTables(); })) {
        connectProblem_ = store().lastError();
        store().Close();
        return;
    }
    // A file that opens but takes no writes would serve logins it cannot keep.
    if (std::string problem = store().WriteProblem(); !problem.empty()) {
        connectProblem_ = problem;
        world().log().Error("Database: " + path().string() + " cannot be written: " + problem);
        store().Close();
        return;
    }
    AttachWorldObjects();
    onConnected.Invoke();
    world().log().Info("connected to database");
}

void Database::CreateTables() {
    store_->CreateTable<accounts>();
    store_->CreateTable<characters>();
    store_->CreateTable<character_inventory>();
    store_->CreateTable<character_equipment>();
    store_->CreateTable<character_hotbar>();
    store_->CreateTable<character_hotbar_selection>();
    store_->CreateTable<storages>();
    store_->CreateTable<furnaces>();
    store_->CreateTable<structures>();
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
    found.failed = !store().Guard("TryLogin", [&] {
        std::vector<accounts> rows = store_->Query<accounts>("WHERE name = ?", account);
        if (!rows.empty()) found.row = std::move(rows.front());
    });
    return found;
}

bool Database::CreateAccount(const std::string& account, const std::string& stored) {
    return store().Guard("TryLogin", [&] {
        DateTime now = DateTime::UtcNow();
        store_->Insert(accounts{account, stored, now, now, false});
    });
}

bool Database::RecordLogin(const std::string& account, const std::optional<std::string>& rehashed) {
    return store().Guard("TryLogin", [&] {
        DateTime now = DateTime::UtcNow();
        // A string made at an older cost, or a bare client hash, is replaced while the
        // client's hash is at hand.
        if (rehashed)
            store_->Update<accounts>("password = ?, lastlogin = ? WHERE name = ?", *rehashed, now,
                                     account);
        else
            store_->Update<accounts>("lastlogin = ? WHERE name = ?", now, account);
    });
}

bool Database::CharacterExists(const std::string& characterName) {
    bool found = false;
    store().Guard("CharacterExists",
                  [&] { found = store_->Exists<characters>("WHERE name = ?", characterName); });
    return found;
}

bool Database::CharacterDelete(const std::string& characterName) {
    return store().Guard("CharacterDelete", [&] {
        store_->Update<characters>("deleted = 1 WHERE name = ?", characterName);
    });
}

std::vector<std::string> Database::CharactersForAccount(const std::string& account) {
    std::vector<std::string> names;
    store().Guard("CharactersForAccount", [&] {
        // A save replaces the row, which gives it the next rowid: the last saved comes last.
        // A row from before the deleted column existed holds null there and is live.
        for (const characters& row : store_->Query<characters>(
                 "WHERE account = ? AND IFNULL(deleted, 0) = 0 ORDER BY rowid", account))
            names.push_back(row.name);
    });
    return names;
}

std::optional<Database::characters> Database::CharacterRow(const std::string& characterName) {
    std::optional<characters> found;
    store().Guard("CharacterLoad", [&] {
        std::vector<characters> rows =
            store_->Query<characters>("WHERE name = ? AND IFNULL(deleted, 0) = 0", characterName);
        if (!rows.empty()) found = std::move(rows.front());
    });
    return found;
}

void Database::CharacterSetOnline(const std::string& characterName) {
    store().Guard("CharacterLoad", [&] {
        store_->Update<characters>("online = 1, lastsaved = ? WHERE name = ?", DateTime::UtcNow(),
                                   characterName);
    });
}

bool Database::Checkpoint() {
    return connected() && store_->Checkpoint();
}

bool Database::Save(const std::string& label, bool useTransaction,
                    const std::function<void()>& write) {
    // Without a group around it a save still gets a transaction of its own: several
    // statements outside one could be cut off half way. Inside a group it is one member,
    // whose failure undoes its own writes only.
    if (useTransaction || !store().inTransaction()) return store().Transaction(label, write);
    return store().Savepoint(label, write);
}

bool Database::SaveGroup(const std::string& label, size_t count,
                         const std::function<bool(size_t)>& saveMember) {
    size_t failed = 0;
    bool ok = store().Transaction(label, [&] {
        for (size_t i = 0; i < count; ++i)
            if (!saveMember(i)) ++failed;
        // Each failure is already logged by name; with none kept there is nothing to commit.
        if (failed == count && count > 0) store_->Abandon();
    });
    if (ok && failed > 0)
        world().log().Error("Database: " + label + " kept " + std::to_string(count - failed) +
                            " of " + std::to_string(count));
    return ok && failed == 0;
}

bool Database::CharacterSave(const CharacterSnapshot& snapshot, bool online, bool useTransaction,
                             const AfterRows& afterRows) {
    return Save("CharacterSave " + snapshot.row.name, useTransaction, [&] {
        WriteCharacter(snapshot, online);
        if (afterRows) afterRows(snapshot);
    });
}

bool Database::CharacterSaveMany(const std::vector<CharacterSnapshot>& snapshots, bool online,
                                 const AfterRows& afterRows) {
    return SaveGroup("CharacterSaveMany", snapshots.size(), [&](size_t i) {
        return CharacterSave(snapshots[i], online, false, afterRows);
    });
}

}  // namespace kestrow
