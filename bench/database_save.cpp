// Cost of the persistence layer on the two things the server does with it most:
//
// - the periodic save of every online player in one transaction, through Database (the
//   record mapper) and, in the same run, through hand-written prepared SQLite statements
//   doing the same writes on a file with the same settings. raw_ratio is the mapper's
//   time divided by the hand-written one: the price of the mapper, whatever the disk.
// - the same periodic save on a PostgreSQL server (KESTROW_BENCH_POSTGRES), through
//   Database and through libpqxx's prepared statements in one transaction, side by side
//   (BM_SaveManyRatioPostgres); skipped without the variable.
// - one login check: argon2id at the server's cost, alone and inside TryLogin.
//
// Both files use WAL with synchronous=FULL, so every commit syncs once; run on the disk
// the server will use.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "PostgresSaveBench.h"
#include "SaveBench.h"
#include "core/Extensions.h"
#include "items/ItemRegistry.h"
#include "persistence/Database.h"
#include "persistence/PasswordStorage.h"
#include "platform/engine/World.h"

namespace kestrow {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInventory = 30;
constexpr int kEquipment = 6;
constexpr int kHotbar = 4;  // 40 filled slots per character
constexpr const char* kPrefix = "kestrow-bench-";

// Item definitions of its own, so the bench does not depend on the shipped content.
struct Definitions : bench::SaveDefinitions {
    Definitions() : SaveDefinitions(kPrefix) {}
};

std::vector<ItemSlot> Slots(int count, int seed) {
    return bench::FilledSlots(count, seed);
}

std::vector<CharacterSnapshot> Players(int count) {
    std::vector<CharacterSnapshot> players;
    for (int i = 0; i < count; ++i) {
        CharacterSnapshot s;
        s.row.name = "Player" + std::to_string(i);
        s.row.account = "account" + std::to_string(i);
        s.row.classname = "Warrior";
        s.row.x = static_cast<float>(i);
        s.row.health = 100;
        s.inventory = Slots(kInventory, i);
        s.equipment = Slots(kEquipment, i + 1);
        s.hotbar = Slots(kHotbar, i + 2);
        s.hotbarSelection = i % kHotbar;
        players.push_back(std::move(s));
    }
    return players;
}

struct Server : bench::SaveServer {
    explicit Server(const std::string& name, const DatabaseUrl& store = {})
        : SaveServer(kPrefix, name, store) {}
};

// The same writes as Database::CharacterSaveMany, by hand: one prepared statement per
// kind of write, one transaction.
class RawSave : bench::RawStatements {
  public:
    using RawStatements::RawStatements;

    void Save(const std::vector<CharacterSnapshot>& players,
              const std::vector<std::string>& names) {
        Exec("BEGIN");
        size_t n = 0;
        for (const CharacterSnapshot& p : players) {
            WriteCharacter(p.row);
            const std::vector<ItemSlot>* containers[] = {&p.inventory, &p.equipment, &p.hotbar};
            for (size_t c = 0; c < 3; ++c) {
                Step(deletes_[c], [&](sqlite3_stmt* s) { Text(s, 1, p.row.name); });
                for (size_t i = 0; i < containers[c]->size(); ++i)
                    WriteSlot(inserts_[c], p.row.name, static_cast<int>(i), (*containers[c])[i],
                              names[n++ % names.size()]);
            }
            WriteSelection(p.row.name, p.hotbarSelection);
        }
        Exec("COMMIT");
    }
};

// The names the raw baseline writes: the mapper looks each up from the item's hash, the
// baseline is handed them.
std::vector<std::string> SlotNames(const std::vector<CharacterSnapshot>& players) {
    std::vector<std::string> names;
    for (const CharacterSnapshot& p : players)
        for (const auto* container : {&p.inventory, &p.equipment, &p.hotbar})
            for (const ItemSlot& slot : *container)
                names.push_back(slot.item.data().name());
    return names;
}

void BM_SaveManyThroughDatabase(benchmark::State& state) {
    Definitions definitions;
    Server server("mapper");
    std::vector<CharacterSnapshot> players = Players(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(server.db->CharacterSaveMany(players, true));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveManyThroughDatabase)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveManyRawStatements(benchmark::State& state) {
    Definitions definitions;
    Server schema("raw");
    std::filesystem::path file = schema.db->path();
    schema.db->Close();
    std::vector<CharacterSnapshot> players = Players(static_cast<int>(state.range(0)));
    std::vector<std::string> names = SlotNames(players);
    RawSave raw(file);
    for (auto _ : state)
        raw.Save(players, names);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveManyRawStatements)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Each iteration saves the players through the mapper, then the same rows through the
// raw statements, so both sides meet the same machine state; raw_ratio is the mapper's
// time over the raw one's.
template <class Raw>
void TimeInTurn(benchmark::State& state, Server& mapper,
                const std::vector<CharacterSnapshot>& players,
                const std::vector<std::string>& names, Raw& raw) {
    Clock::duration mapperTime{}, rawTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(mapper.db->CharacterSaveMany(players, true));
        auto middle = Clock::now();
        raw.Save(players, names);
        auto end = Clock::now();
        mapperTime += middle - start;
        rawTime += end - middle;
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["mapper_ms"] =
        std::chrono::duration<double, std::milli>(mapperTime).count() / iterations;
    state.counters["raw_ms"] =
        std::chrono::duration<double, std::milli>(rawTime).count() / iterations;
    state.counters["raw_ratio"] = std::chrono::duration<double>(mapperTime).count() /
                                  std::chrono::duration<double>(rawTime).count();
}

// Both in turn, each iteration, so they meet the same disk and cache: raw_ratio is the
// mapper's total time over the raw statements' total time.
void BM_SaveManyRatio(benchmark::State& state) {
    Definitions definitions;
    Server mapper("ratio-mapper");
    Server schema("ratio-raw");
    std::filesystem::path file = schema.db->path();
    schema.db->Close();
    std::vector<CharacterSnapshot> players = Players(static_cast<int>(state.range(0)));
    std::vector<std::string> names = SlotNames(players);
    RawSave raw(file);
    TimeInTurn(state, mapper, players, names, raw);
}
BENCHMARK(BM_SaveManyRatio)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The mapper and the raw statements on the same PostgreSQL server, each in a schema of
// its own, in turn each iteration: raw_ratio as above.
void BM_SaveManyRatioPostgres(benchmark::State& state) {
    if (bench::BenchPostgres().empty()) {
        state.SkipWithError("KESTROW_BENCH_POSTGRES is unset");
        return;
    }
    Definitions definitions;
    bench::BenchSchema mapperSchema("mapper"), rawSchema("raw");
    Server mapper("pg-mapper", mapperSchema.databaseUrl());
    Server schema("pg-raw", rawSchema.databaseUrl());  // makes the raw side's tables
    schema.db->Close();
    std::vector<CharacterSnapshot> players = Players(static_cast<int>(state.range(0)));
    std::vector<std::string> names = SlotNames(players);
    bench::RawPostgresSave raw(rawSchema.url());
    TimeInTurn(state, mapper, players, names, raw);
}
BENCHMARK(BM_SaveManyRatioPostgres)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

const std::string kClientHash = "32612308D23268C3102014F7754C72798A6A8AFD";

void BM_PasswordVerify(benchmark::State& state) {
    PasswordStorage::Initialise();
    std::string stored = *PasswordStorage::Hash(kClientHash);
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordStorage::Verify(stored, kClientHash));
}
BENCHMARK(BM_PasswordVerify)->Unit(benchmark::kMillisecond);

void BM_PasswordHash(benchmark::State& state) {
    PasswordStorage::Initialise();
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordStorage::Hash(kClientHash));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond);

// A returning player's login: the account query, the argon2id check and the synced
// update of lastlogin.
void BM_TryLoginExistingAccount(benchmark::State& state) {
    Server server("login");
    server.db->TryLogin("alice", kClientHash);
    for (auto _ : state)
        benchmark::DoNotOptimize(server.db->TryLogin("alice", kClientHash));
}
BENCHMARK(BM_TryLoginExistingAccount)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrow
