/*
 * Keeps administrators and sanctions in memory, answers lookups from there, and mirrors changes to
 * the database. A change is made in memory first and then handed to Write, which queues it under
 * one key, so rows are written in the order the changes were made. Load replaces the stored
 * administrators and the sanctions with what the tables hold, so it belongs before the first
 * change. Sanctions end lazily: Find, InForce and Load drop those whose time has passed, judged by
 * Now.
 */
#include "app/operators/OperatorRecords.h"

#include <algorithm>
#include <ctime>

#include "persistence/Database.h"
#include "persistence/RecordStore.h"
#include "platform/engine/World.h"

namespace kestrow {

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
// The writer's key of every operators' write: they keep their order among themselves.
constexpr DatabaseWriter::Key kOperatorsKey = 0x6f70657261746f72;  // "operator"

// Mute and "ann" give "mute:ann". A target can thus be banned and muted at once, while a second
// ban of it replaces the first.
std::string SanctionId(SanctionKind kind, const std::string& target) {
    return std::string(OperatorRecords::KindName(kind)) + ":" + target;
}

}  // namespace

OperatorRecords::OperatorRecords(World& world)
    : world_(world), wallAtStart_(DateTime::UtcNow()), worldAtStart_(world.time()) {}

// Null both when the world has no database and when it has one that is not connected; Load and
// Write ask the singleton again to tell these apart.
Database* OperatorRecords::database() const {
    Database* database = Database::singleton(world_);
    return database && database->connected() ? database : nullptr;
}

// These words are stored as a row's kind and as the start of its id. If one changed, Find and Lift
// would no longer reach rows saved under the old word.
const char* OperatorRecords::KindName(SanctionKind kind) {
    switch (kind) {
        case SanctionKind::Ban:
            return "ban";
        case SanctionKind::AddressBan:
            return "ban-address";
        case SanctionKind::Mute:
            return "mute";
    }
    return "ban";
}

std::string OperatorRecords::FormatUntil(DateTime until) {
    if (until.ticks == 0) return "for good";
    // The division drops any part of a second: 864,000,000,000 ticks past the epoch become 86,400
    // s, exactly one day after it.
    const std::time_t seconds =
        static_cast<std::time_t>((until.ticks - DateTime::kUnixEpochTicks) / kTicksPerSecond);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

DateTime OperatorRecords::Now() const {
    const double elapsed = world_.time() - worldAtStart_;
    // Only the elapsed time passes through floating point (1.5 s adds 15,000,000 ticks); the large
    // wall clock count stays an integer and keeps its precision.
    return DateTime{wallAtStart_.ticks + static_cast<int64_t>(elapsed * kTicksPerSecond)};
}

// Both values must be set together: with the old world time kept, the time already elapsed would
// be added to the new wall clock as well.
void OperatorRecords::SetNow(DateTime now) {
    wallAtStart_ = now;
    worldAtStart_ = world_.time();
}

// The body runs later, so it must own what it uses: the callers capture rows and ids by value. The
// label is kept as a bare pointer, which suits the string literals passed here.
template <class Body>
void OperatorRecords::Write(const char* label, Body body) {
    Database* db = database();
    if (!db) {
        if (Database::singleton(world_))
            world_.log().Error(std::string("operators: ") + label + " not stored: no database");
        return;
    }
    db->writer().Queue({kOperatorsKey}, [label, body = std::move(body)](RecordStore& store) {
        return store.Transaction(label, [&] { body(store); });
    });
}

bool OperatorRecords::Load() {
    Database* db = database();
    if (!db && !Database::singleton(world_)) {
        // A level without a database keeps nothing; the records live in memory alone.
        world_.log().Warning("operators: no database: bans, mutes and roles last until the stop");
        return true;
    }
    // A database that exists but is not connected fails the load, unlike a world that has none.
    if (!db) return false;
    std::vector<records::operator_roles> roles;
    std::vector<Sanction> sanctions;
    // The rows go into local vectors, and the members change only after the outcome is good, so a
    // failed load leaves memory as it was.
    const DatabaseWriter::Outcome outcome =
        db->writer().Run({kOperatorsKey}, [&](RecordStore& store) {
            return store.Transaction("operators: load", [&] {
                store.CreateTable<records::operator_roles>();
                store.CreateTable<records::operator_sanctions>();
                store.CreateTable<records::operator_audit>();
                roles = store.Query<records::operator_roles>("");
                sanctions = store.Query<Sanction>("ORDER BY created");
            });
        });
    if (!outcome.ok) return false;
    stored_.clear();
    for (const auto& role : roles)
        stored_.insert(role.account);
    sanctions_.clear();
    for (Sanction& sanction : sanctions)
        sanctions_[sanction.id] = std::move(sanction);
    DropExpired();
    return true;
}

void OperatorRecords::SetConfigured(std::vector<std::string> accounts) {
    configured_ = std::set<std::string>(accounts.begin(), accounts.end());
}

bool OperatorRecords::IsAdministrator(const std::string& account) const {
    return configured_.count(account) || stored_.count(account);
}

bool OperatorRecords::IsConfigured(const std::string& account) const {
    return configured_.count(account) > 0;
}

bool OperatorRecords::AddAdministrator(const std::string& account, const std::string& by) {
    // Accounts named in the settings count too, so they never get a stored row from here.
    if (IsAdministrator(account)) return false;
    stored_.insert(account);
    records::operator_roles row{account, "administrator", Now(), by};
    Write("operators: op", [row](RecordStore& store) { store.InsertOrReplace(row); });
    return true;
}

bool OperatorRecords::RemoveAdministrator(const std::string& account) {
    // Looks at the stored set alone; an account also named in the settings stays an administrator.
    if (!stored_.erase(account)) return false;
    Write("operators: deop", [account](RecordStore& store) {
        store.Delete<records::operator_roles>("WHERE account = ?", account);
    });
    return true;
}

std::vector<std::string> OperatorRecords::Administrators() const {
    // Merging through a set lists an account found in both sources once, in sorted order.
    std::set<std::string> all = configured_;
    all.insert(stored_.begin(), stored_.end());
    return {all.begin(), all.end()};
}

void OperatorRecords::Impose(SanctionKind kind, const std::string& target, DateTime until,
                             const std::string& reason, const std::string& by) {
    Sanction row{SanctionId(kind, target), KindName(kind), target, until, reason, by, Now()};
    sanctions_[row.id] = row;
    Write("operators: sanction", [row](RecordStore& store) { store.InsertOrReplace(row); });
}

bool OperatorRecords::Lift(SanctionKind kind, const std::string& target) {
    const std::string id = SanctionId(kind, target);
    // Find comes first because it drops a sanction that has already ended; the erase below then
    // finds nothing and the caller hears false.
    const bool inForce = Find(kind, target).has_value();
    if (!sanctions_.erase(id)) return false;
    Write("operators: lift",
          [id](RecordStore& store) { store.Delete<Sanction>("WHERE id = ?", id); });
    return inForce;
}

std::optional<OperatorRecords::Sanction> OperatorRecords::Find(SanctionKind kind,
                                                               const std::string& target) {
    if (sanctions_.empty()) return std::nullopt;
    auto it = sanctions_.find(SanctionId(kind, target));
    if (it == sanctions_.end()) return std::nullopt;
    if (it->second.until.ticks != 0 && it->second.until <= Now()) {
        // This clears every ended sanction, not just this one, and invalidates the iterator, so
        // nothing may read it afterwards.
        DropExpired();
        return std::nullopt;
    }
    return it->second;
}

std::vector<OperatorRecords::Sanction> OperatorRecords::InForce() {
    DropExpired();
    std::vector<Sanction> all;
    for (const auto& [id, sanction] : sanctions_)
        all.push_back(sanction);
    // The map is ordered by id, so the age order has to be made here.
    std::sort(all.begin(), all.end(),
              [](const Sanction& a, const Sanction& b) { return a.created < b.created; });
    return all;
}

// Ended sanctions leave memory and the file, each with a line for the operator.
void OperatorRecords::DropExpired() {
    const DateTime now = Now();
    // Ids are collected first, since erasing from the map inside the range loop would break its
    // iterator. They are copies, so each stays usable after its entry is gone.
    std::vector<std::string> ended;
    for (const auto& [id, sanction] : sanctions_)
        if (sanction.until.ticks != 0 && sanction.until <= now) ended.push_back(id);
    for (const std::string& id : ended) {
        const Sanction& sanction = sanctions_.at(id);
        // The line must be logged before the erase, which ends the life of the entry it reads
        // from.
        world_.log().Info("operators: the " + sanction.kind + " of " + sanction.target +
                          " ended at " + FormatUntil(sanction.until));
        sanctions_.erase(id);
        Write("operators: expire",
              [id](RecordStore& store) { store.Delete<Sanction>("WHERE id = ?", id); });
    }
}

void OperatorRecords::Audit(const std::string& actor, const std::string& command,
                            const std::string& arguments, const std::string& result) {
    records::operator_audit row{Now(), actor, command, arguments, result};
    // Audit rows are not held in memory, so without a connected database the entry is not kept.
    Write("operators: audit", [row](RecordStore& store) { store.Insert(row); });
}

}  // namespace kestrow
