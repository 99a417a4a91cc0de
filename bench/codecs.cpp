// Cost of the wire codecs on the two values sent most often: a player's 40-slot
// inventory (full state for a new observer) and a move (every physics step of
// every player). vs_memcpy is the codec's time per value divided by the time of a
// plain memcpy of the same number of bytes, measured in the same run: the cost of
// the encoding itself, whatever the machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "items/ItemCodec.h"
#include "platform/engine/StableHash.h"
#include "platform/net/NetworkCodecs.h"
#include "player/Move.h"

namespace kestrow {
namespace {

using Clock = std::chrono::steady_clock;

// A played inventory: most slots hold something, hashes are full 32-bit values,
// durabilities in the hundreds, stacks small.
std::vector<ItemSlot> MakeInventory() {
    std::vector<ItemSlot> slots(40);
    for (int i = 0; i < 40; ++i) {
        if (i % 4 == 3) continue;
        const int32_t hash = GetStableHashCode("Item " + std::to_string(i));
        slots[i] = ItemSlot{Item{hash, i % 5 == 0 ? 30 : 0, 100 + 20 * i}, 1 + i % 20};
    }
    return slots;
}

Move MakeMove() {
    return Move{17, MoveState::RUNNING, {123.25f, 4.5f, -87.75f}, 200};
}

// Nanoseconds of one memcpy of `bytes`, measured once per size.
double MemcpyNanos(size_t bytes) {
    static std::map<size_t, double> measured;
    if (auto it = measured.find(bytes); it != measured.end()) return it->second;
    std::vector<uint8_t> source(bytes, 0x5A), target(bytes);
    constexpr int kRounds = 1 << 22;
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        benchmark::DoNotOptimize(source.data());
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return measured[bytes] = nanos / kRounds;
}

// Runs `body` once per iteration and reports throughput and the ratio to memcpy.
template <class Body>
void Measure(benchmark::State& state, size_t bytes, Body body) {
    const double baseline = MemcpyNanos(bytes);
    const auto start = Clock::now();
    for (auto _ : state)
        body();
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["memcpy_ns"] = baseline;
    state.counters["vs_memcpy"] = nanos / static_cast<double>(state.iterations()) / baseline;
}

template <class T>
std::vector<uint8_t> Encoded(const T& value) {
    NetworkWriter writer;
    Write(writer, value);
    return {writer.ToSpan().begin(), writer.ToSpan().end()};
}

template <class T>
void BM_Encode(benchmark::State& state, const T& value) {
    NetworkWriter writer;
    Write(writer, value);
    Measure(state, writer.Position(), [&] {
        writer.Reset();
        Write(writer, value);
        benchmark::DoNotOptimize(writer.ToSpan().data());
        benchmark::ClobberMemory();
    });
}

template <class T>
void BM_Decode(benchmark::State& state, const T& value) {
    const std::vector<uint8_t> bytes = Encoded(value);
    T decoded{};
    NetworkReader reader;
    Measure(state, bytes.size(), [&] {
        reader.Reset(bytes);
        if (!Read(reader, decoded)) state.SkipWithError(reader.error().c_str());
        benchmark::DoNotOptimize(decoded);
        benchmark::ClobberMemory();
    });
}

void BM_EncodeInventory(benchmark::State& state) {
    BM_Encode(state, MakeInventory());
}
void BM_DecodeInventory(benchmark::State& state) {
    BM_Decode(state, MakeInventory());
}
void BM_EncodeMove(benchmark::State& state) {
    BM_Encode(state, MakeMove());
}
void BM_DecodeMove(benchmark::State& state) {
    BM_Decode(state, MakeMove());
}

BENCHMARK(BM_EncodeInventory);
BENCHMARK(BM_DecodeInventory);
BENCHMARK(BM_EncodeMove);
BENCHMARK(BM_DecodeMove);

}  // namespace
}  // namespace kestrow
