// Who observes what, for 1000 players and 5000 monsters spread over a
// 1 km square: the proximity grid against checking every object against
// every player, both measured here per second of game.
//   - BruteForce: each object once a second tests its distance cell by cell
//     to every player (what a checker without a grid has to do).
//   - GridRebuildEverySecond: each object once a second gathers the players
//     of its nine cells (the periodic rebuild without change tracking).
//   - GridCrossings: what the server does now: a second of walking (players
//     3.5 m, monsters 1 m in a random direction) and only the cell crossings
//     update observers (a player's crossing shows the cells that came into
//     view and hides those that left it; a monster's rebuilds its own set).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "level/Grid2D.h"
#include "level/NetworkProximityGridChecker.h"

namespace kestrow {
namespace {

constexpr int kPlayers = 1000;
constexpr int kMonsters = 5000;
constexpr float kHalf = 500;  // metres
constexpr int32_t kResolution = 33;

using Method = NetworkProximityGridChecker::CheckMethod;

GridCell Cell(const Vector3& p) {
    return NetworkProximityGridChecker::ProjectToGrid(p, kResolution, Method::CheckMethod3D);
}

struct Crowd {
    std::vector<Vector3> players, monsters;
    std::vector<GridCell> playerCells, monsterCells;
    Grid2D<uint32_t> connections;                  // player index by cell
    Grid2D<uint32_t> objects;                      // monster index by cell
    std::vector<std::vector<uint32_t>> observers;  // per monster
    std::mt19937 random{7};

    Crowd() {
        std::uniform_real_distribution<float> at(-kHalf, kHalf);
        for (int i = 0; i < kPlayers; ++i)
            players.push_back({at(random), 0, at(random)});
        for (int i = 0; i < kMonsters; ++i)
            monsters.push_back({at(random), 0, at(random)});
        for (uint32_t i = 0; i < players.size(); ++i) {
            playerCells.push_back(Cell(players[i]));
            connections.Add(playerCells[i], i);
        }
        for (uint32_t i = 0; i < monsters.size(); ++i) {
            monsterCells.push_back(Cell(monsters[i]));
            objects.Add(monsterCells[i], i);
        }
        observers.resize(monsters.size());
        for (uint32_t m = 0; m < monsters.size(); ++m)
            RebuildMonster(m);
    }

    struct Inserter {
        std::vector<uint32_t>& out;
        void insert(uint32_t v) { out.push_back(v); }
    };
    void RebuildMonster(uint32_t m) {
        observers[m].clear();
        Inserter into{observers[m]};
        connections.GetWithNeighbours(monsterCells[m], into);
    }
    void Show(uint32_t m, uint32_t p) {
        auto& set = observers[m];
        if (std::find(set.begin(), set.end(), p) == set.end()) set.push_back(p);
    }
    void Hide(uint32_t m, uint32_t p) {
        auto& set = observers[m];
        auto it = std::find(set.begin(), set.end(), p);
        if (it != set.end()) {
            *it = set.back();
            set.pop_back();
        }
    }
    Vector3 Step(const Vector3& p, float metres) {
        std::uniform_real_distribution<float> angle(0, 6.2831853f);
        const float a = angle(random);
        Vector3 next = p + Vector3(std::cos(a), 0, std::sin(a)) * metres;
        next.x = std::clamp(next.x, -kHalf, kHalf);
        next.z = std::clamp(next.z, -kHalf, kHalf);
        return next;
    }
    // One second of walking, observers kept by crossings only.
    int SecondOfCrossings() {
        int crossings = 0;
        for (uint32_t p = 0; p < players.size(); ++p) {
            players[p] = Step(players[p], 3.5f);
            const GridCell to = Cell(players[p]), from = playerCells[p];
            if (to == from) continue;
            ++crossings;
            connections.Remove(from, p);
            connections.Add(to, p);
            playerCells[p] = to;
            for (const GridCell& offset : Grid2D<uint32_t>::neighbourOffsets) {
                if (!AreNeighbours(to + offset, from))
                    objects.ForEachAt(to + offset, [&](uint32_t m) { Show(m, p); });
                if (!AreNeighbours(from + offset, to))
                    objects.ForEachAt(from + offset, [&](uint32_t m) { Hide(m, p); });
            }
        }
        for (uint32_t m = 0; m < monsters.size(); ++m) {
            monsters[m] = Step(monsters[m], 1.0f);
            const GridCell to = Cell(monsters[m]);
            if (to == monsterCells[m]) continue;
            ++crossings;
            objects.Remove(monsterCells[m], m);
            objects.Add(to, m);
            monsterCells[m] = to;
            RebuildMonster(m);
        }
        return crossings;
    }
};

void BM_BruteForce(benchmark::State& state) {
    Crowd crowd;
    std::vector<uint32_t> seen;
    for (auto _ : state) {
        size_t total = 0;
        for (const Vector3& monster : crowd.monsters) {
            seen.clear();
            const GridCell own = Cell(monster);
            for (uint32_t p = 0; p < crowd.players.size(); ++p)
                if (AreNeighbours(own, Cell(crowd.players[p]))) seen.push_back(p);
            total += seen.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetLabel("one second of game");
}
BENCHMARK(BM_BruteForce)->Unit(benchmark::kMillisecond);

void BM_GridRebuildEverySecond(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state)
        for (uint32_t m = 0; m < crowd.monsters.size(); ++m)
            crowd.RebuildMonster(m);
    state.SetLabel("one second of game");
}
BENCHMARK(BM_GridRebuildEverySecond)->Unit(benchmark::kMillisecond);

void BM_GridCrossings(benchmark::State& state) {
    Crowd crowd;
    double crossings = 0;
    for (auto _ : state)
        crossings += crowd.SecondOfCrossings();
    state.counters["crossings/s"] =
        benchmark::Counter(crossings / static_cast<double>(state.iterations()));
    state.SetLabel("one second of game, walking included");
}
BENCHMARK(BM_GridCrossings)->Unit(benchmark::kMillisecond);

// The walking of GridCrossings alone, to subtract from it.
void BM_WalkingOnly(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        for (Vector3& player : crowd.players)
            player = crowd.Step(player, 3.5f);
        for (Vector3& monster : crowd.monsters)
            monster = crowd.Step(monster, 1.0f);
        benchmark::DoNotOptimize(crowd.players.data());
    }
    state.SetLabel("one second of game, no grid work");
}
BENCHMARK(BM_WalkingOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrow
