// Cost of the whole periodic save: 1000 players, 200 chests, 100 furnaces and 5000 placed
// structures, through Database (one transaction per group, a savepoint per player, chest
// and furnace) and, in the same run, through hand-written prepared statements that write
// the same rows (each owner's delete, then its inserts) in a single transaction on a file
// with the same settings. raw_ratio is the first time over the second: the price of the
// mapper, the four group commits and the savepoints together.
//
// BM_PeriodicSaveFrameShare: the same save as the server makes it, queued for the
// database's writer thread. frame_ms is what the frame spends (copying the world's
// slots, turning them into rows, handing them in; copy_ms is the copy alone); write_ms is
// the whole write until the writer is done, which the frame no longer waits for.
//
// BM_PeriodicSavePlayersFrameShare: the players' part as the server makes it, from 1000 live
// player objects (pose, five vitals, 10 + 4 + 6 filled slots each): frame_ms is what the
// frame spends taking them (their fields, slots and keys) and handing them in.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "SaveBench.h"
#include "core/Extensions.h"
#include "items/ItemRegistry.h"
#include "persistence/Database.h"
#include "persistence/PlayerClassTemplate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "vitals/Health.h"

namespace kestrow {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPrefix = "kestrow-bench-world-";

struct Definitions : bench::SaveDefinitions {
    Definitions() : SaveDefinitions(kPrefix) {}
};

std::vector<ItemSlot> Slots(int count, int seed) {
    return bench::FilledSlots(count, seed);
}

// What one periodic save of the world hands to the database.
struct WorldState {
    std::vector<CharacterSnapshot> players;
    std::vector<OwnedSlots> storages;
    std::vector<OwnedSlots> furnaces;
    std::vector<Database::structures> structures;
};

WorldState MakeWorld() {
    WorldState w;
    for (int i = 0; i < 1000; ++i) {
        CharacterSnapshot s;
        s.row.name = "Player" + std::to_string(i);
        s.row.account = "account" + std::to_string(i);
        s.row.classname = "Survivor";
        s.row.x = static_cast<float>(i);
        s.row.health = 100;
        s.inventory = Slots(10, i);
        s.equipment = Slots(4, i + 1);
        s.hotbar = Slots(6, i + 2);
        s.hotbarSelection = i % 6;
        w.players.push_back(std::move(s));
    }
    for (int i = 0; i < 200; ++i)
        w.storages.push_back({"Chest " + std::to_string(i), Slots(22, i)});
    for (int i = 0; i < 100; ++i)
        w.furnaces.push_back({"Furnace " + std::to_string(i), Slots(3, i)});
    for (int i = 0; i < 5000; ++i)
        w.structures.push_back({i % 2 ? "Wall" : "Foundation", static_cast<float>(i % 100), 0,
                                static_cast<float>(i / 100), 0, static_cast<float>(i % 4 * 90), 0});
    return w;
}

struct Server : bench::SaveServer {
    explicit Server(const std::string& name) : SaveServer(kPrefix, name) {}
    bool Save(const WorldState& w) {
        return db->CharacterSaveMany(w.players, true) && db->SaveStorages(w.storages) &&
               db->SaveFurnaces(w.furnaces) && db->SaveStructures(w.structures);
    }
};

// The same rows by hand, one transaction, one prepared statement per kind of write.
class RawSave : bench::RawStatements {
  public:
    explicit RawSave(const std::filesystem::path& file) : RawStatements(file) {
        // The world's own tables, as the server writes them; one world, named here.
        storageDelete_ = Prepare("DELETE FROM world_storages WHERE world = 'raw' AND storage = ?");
        storageInsert_ = Prepare(
            "INSERT INTO world_storages (storage, slot, name, amount, ammo, durability, world) "
            "VALUES (?, ?, ?, ?, ?, ?, 'raw')");
        furnaceDelete_ = Prepare("DELETE FROM world_furnaces WHERE world = 'raw' AND furnace = ?");
        furnaceInsert_ = Prepare(
            "INSERT INTO world_furnaces (furnace, slot, name, amount, ammo, durability, world) "
            "VALUES (?, ?, ?, ?, ?, ?, 'raw')");
        structureClear_ = Prepare("DELETE FROM world_structures WHERE world = 'raw'");
        structureInsert_ = Prepare(
            "INSERT INTO world_structures (name, x, y, z, xrotation, yrotation, zrotation, world) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 'raw')");
    }

    void Save(const WorldState& w) {
        Exec("BEGIN");
        for (const CharacterSnapshot& p : w.players) {
            WriteCharacter(p.row);
            const std::vector<ItemSlot>* containers[] = {&p.inventory, &p.equipment, &p.hotbar};
            for (size_t c = 0; c < 3; ++c)
                Container(deletes_[c], inserts_[c], p.row.name, *containers[c]);
            WriteSelection(p.row.name, p.hotbarSelection);
        }
        for (const OwnedSlots& s : w.storages)
            Container(storageDelete_, storageInsert_, s.owner, s.slots);
        for (const OwnedSlots& f : w.furnaces)
            Container(furnaceDelete_, furnaceInsert_, f.owner, f.slots);
        Step(structureClear_, [](sqlite3_stmt*) {});
        for (const Database::structures& r : w.structures)
            Step(structureInsert_, [&](sqlite3_stmt* s) {
                Text(s, 1, r.name);
                const float values[] = {r.x, r.y, r.z, r.xrotation, r.yrotation, r.zrotation};
                for (int i = 0; i < 6; ++i)
                    sqlite3_bind_double(s, 2 + i, values[i]);
            });
        Exec("COMMIT");
    }

  private:
    void Container(sqlite3_stmt* remove, sqlite3_stmt* insert, const std::string& owner,
                   const std::vector<ItemSlot>& slots) {
        Step(remove, [&](sqlite3_stmt* s) { Text(s, 1, owner); });
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].amount <= 0) continue;
            // The name lookup the mapper makes too: rows store definition names.
            WriteSlot(insert, owner, static_cast<int>(i), slots[i], slots[i].item.data().name());
        }
    }
    sqlite3_stmt *storageDelete_ = nullptr, *storageInsert_ = nullptr;
    sqlite3_stmt *furnaceDelete_ = nullptr, *furnaceInsert_ = nullptr;
    sqlite3_stmt *structureClear_ = nullptr, *structureInsert_ = nullptr;
};

// Both in turn each iteration, so they meet the same disk and cache.
void BM_PeriodicSaveRatio(benchmark::State& state) {
    Definitions definitions;
    Server mapper("mapper");
    Server schema("raw");
    std::filesystem::path file = schema.db->path();
    schema.db->Close();
    const WorldState world = MakeWorld();
    RawSave raw(file);
    Clock::duration mapperTime{}, rawTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        if (!mapper.Save(world)) state.SkipWithError("the save failed");
        auto middle = Clock::now();
        raw.Save(world);
        auto end = Clock::now();
        mapperTime += middle - start;
        rawTime += end - middle;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["mapper_ms"] = std::chrono::duration<double, std::milli>(mapperTime).count() / n;
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(rawTime).count() / n;
    state.counters["raw_ratio"] = std::chrono::duration<double>(mapperTime).count() /
                                  std::chrono::duration<double>(rawTime).count();
}
BENCHMARK(BM_PeriodicSaveRatio)->Unit(benchmark::kMillisecond)->MinTime(3);

// A queued save's two times: the frame's share (handing it in) and the whole save
// (until the writer is done), per iteration.
class QueuedSaveTimes {
  public:
    template <class HandIn>
    void Time(Database& db, HandIn handIn) {
        const auto start = Clock::now();
        handIn();
        const auto queued = Clock::now();
        db.Flush();
        frame_ += queued - start;
        write_ += Clock::now() - start;
    }
    void Report(benchmark::State& state) const {
        state.counters["frame_ms"] = MsPerIteration(state, frame_);
        state.counters["write_ms"] = MsPerIteration(state, write_);
    }
    static double MsPerIteration(const benchmark::State& state, Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() /
               static_cast<double>(state.iterations());
    }

  private:
    Clock::duration frame_{}, write_{};
};

void BM_PeriodicSaveFrameShare(benchmark::State& state) {
    Definitions definitions;
    Server server("queued");
    const WorldState world = MakeWorld();
    QueuedSaveTimes times;
    Clock::duration copyTime{};
    for (auto _ : state)
        times.Time(*server.db, [&] {
            const auto start = Clock::now();
            // The copy stands for reading the players' and containers' slots in the frame.
            WorldState copy = world;
            copyTime += Clock::now() - start;
            server.db->QueueCharacterSaveMany(std::move(copy.players), true, "", true);
            server.db->QueueStorages(std::move(copy.storages), true);
            server.db->QueueFurnaces(std::move(copy.furnaces), true);
            server.db->QueueStructures(std::move(copy.structures), true);
            server.db->QueueCheckpoint(true);
        });
    times.Report(state);
    state.counters["copy_ms"] = QueuedSaveTimes::MsPerIteration(state, copyTime);
}
BENCHMARK(BM_PeriodicSaveFrameShare)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void Fill(SyncListItemSlot& list, const std::vector<ItemSlot>& slots) {
    list.Clear();
    for (const ItemSlot& slot : slots)
        list.Add(slot);
}

void BM_PeriodicSavePlayersFrameShare(benchmark::State& state) {
    Definitions definitions;
    Server server("players");
    // The containers of the world above: 10 inventory slots, 4 worn, 6 on the hotbar.
    server.world.templates().Add(
        "Survivor", kestrow::testing::PlayerClassTemplate("Survivor", 10,
                                                          {"Head", "Chest", "Legs", "Feet"}, 6));
    std::vector<Player*> players;
    for (int i = 0; i < 1000; ++i) {
        GameObject* object = server.world.Instantiate(
            "Survivor", Vector3(static_cast<float>(i), 0, 3), math::Euler(0, i % 360, 0));
        Player* player = object->GetComponent<Player>();
        player->SetName("Player" + std::to_string(i));
        player->account = "account" + std::to_string(i);
        player->className = "Survivor";
        Fill(player->inventory->slots, Slots(10, i));
        Fill(player->equipment->slots, Slots(4, i + 1));
        Fill(player->hotbar->slots, Slots(6, i + 2));
        players.push_back(player);
    }
    server.world.Step(0.02f);
    QueuedSaveTimes times;
    for (auto _ : state)
        times.Time(*server.db, [&] { server.db->QueueCharacterSaveMany(players, true, "", true); });
    times.Report(state);
}
BENCHMARK(BM_PeriodicSavePlayersFrameShare)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

}  // namespace
}  // namespace kestrow
