// The cost of one replication pass for one dirty component: the component is
// written once and the same bytes are queued for every observer (the socket
// writes of the frame's flush are not part of it). With 1, 10 and 100
// observers, so that the per-observer part shows; plus writing the component
// alone, without any network.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/SyncList.h"
#include "platform/net/SyncVar.h"

// Every allocation of the process is counted, so that a benchmark can show
// how many its steady state makes (the aim is none).
namespace {
// Measures the cost of replication at three depths: writing one dirty component, one pass that
// queues it for N raw sockets, and a whole frame of a server and a client world. The replaced
// operator new bumps this counter; the pass and frame benchmarks read it at their tenth iteration
// and again after the last, and report the difference as a rate. BenchVitals carries the
// replicated state and BenchShooter the calls in both directions. In both network benchmarks the
// connections must exist before the object is spawned for them.
std::atomic<uint64_t> allocations{0};
}  // namespace

// A size of zero asks for one byte, since malloc(0) may return null and that would be taken for
// running out of memory. Relaxed order is enough because the counter guards no other data.
void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace kestrow {

// The benchmarks write health, position and sometimes slots, but leave hydration and state at
// their first values, so a pass handles a component of which only a part has changed.
class BenchVitals : public NetworkBehaviour {
  public:
    SyncList<int32_t> slots{this};
    SyncVar<int32_t> health{this, 100};
    SyncVar<int32_t> hydration{this, 100};
    SyncVar<Vector3> position{this};
    SyncVar<std::string> state{this, std::string("IDLE")};
};

KESTROW_COMPONENT(BenchVitals) {
    type.Base<NetworkBehaviour>();
}

class BenchShooter : public NetworkBehaviour {
    using Self = BenchShooter;

  public:
    // Both handlers ignore their arguments and only count, so that the time measured is that of
    // the call and not of any game logic.
    void Use(int32_t slot, Vector3 aim) { ++used; }
    void Used(int32_t slot) { ++shown; }

    // Use and Used have to be declared above these members, because a template argument in a
    // member's type is looked up at that point of the class.
    Command<&Self::Use> CmdUse{this, "CmdUse"};
    ClientRpc<&Self::Used> RpcUsed{this, "RpcUsed"};
    int used = 0;
    int shown = 0;
};

KESTROW_COMPONENT(BenchShooter) {
    type.Base<NetworkBehaviour>();
}

namespace {

struct Observers {
    std::vector<int> fds;
    ~Observers() {
        for (int fd : fds)
            ::close(fd);
    }
    // A blocking connect waits only for the kernel's handshake, not for accept. So this can finish
    // on the same thread that polls the server afterwards, and the caller must then wait until the
    // server lists every connection.
    void Connect(uint16_t port, int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            fds.push_back(fd);
        }
    }
    // The sockets are blocking, so MSG_DONTWAIT is what ends the inner loop once a socket is
    // empty; without it the benchmark would hang here.
    void Drain() {
        uint8_t buffer[64 * 1024];
        for (int fd : fds)
            while (::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0) {
            }
    }
};

// This world is never stepped: the benchmark calls the server's accept, replicate and send phases
// by hand, so that the timed part holds the replication pass alone.
void BM_ReplicationPass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world({.name = "bench"});
    auto& server = world.AddService<NetworkServer>(world);
    server.Listen(0);
    world.templates().Add(
        "Vitals", {{"name", "Vitals"},
                   {"components", {{{"type", "NetworkIdentity"}}, {{"type", "BenchVitals"}}}}});
    Observers observers;
    observers.Connect(server.port(), count);
    while (static_cast<int>(server.connections().size()) < count)
        server.EarlyUpdate();
    for (auto& [id, connection] : server.connections())
        server.SetClientReady(*connection);
    GameObject* object = world.Instantiate("Vitals");
    server.Spawn(*object);
    auto* vitals = object->GetComponent<BenchVitals>();
    // Eight entries, because the loop writes index value % 8, which must exist: value 9 goes to
    // index 1, for example.
    for (int i = 0; i < 8; ++i)
        vitals->slots.Add(i);
    // Sends out what the set-up queued and empties the sockets, so that it doesn't weigh on the
    // first passes.
    server.NetworkSend();
    observers.Drain();

    double now = 1;
    int32_t value = 0;
    uint64_t before = 0;
    int64_t warmUp = 0;
    for (auto _ : state) {
        if (++warmUp == 10) before = allocations.load();  // buffers have grown by now
        // The counter rises with each pass, so health and position differ from their last values
        // every time and there is something to replicate.
        vitals->health = ++value;
        vitals->position = Vector3(static_cast<float>(value), 0, 0);
        vitals->slots.Set(value % 8, value);
        now += 1;
        server.objects().Replicate(now);
        // Every 256th pass the queued bytes are sent and thrown away, or they would pile up for
        // the whole run. Pausing stops the clock but not the allocation counter.
        if ((value & 255) == 0) {
            state.PauseTiming();
            server.NetworkSend();
            observers.Drain();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    // With ten or fewer iterations this reports 0: the starting count is taken only at the tenth,
    // and the divisor would be zero there.
    state.counters["allocs/pass"] = warmUp > 10 ? static_cast<double>(allocations.load() - before) /
                                                      static_cast<double>(warmUp - 10)
                                                : 0.0;
}
BENCHMARK(BM_ReplicationPass)->Arg(1)->Arg(10)->Arg(100);

// No server is involved, so the dirty bits are cleared by hand after each write, and the one
// writer is reset and used again.
void BM_SerializeDirtyComponent(benchmark::State& state) {
    World world({.name = "bench"});
    world.templates().Add(
        "Vitals", {{"name", "Vitals"},
                   {"components", {{{"type", "NetworkIdentity"}}, {{"type", "BenchVitals"}}}}});
    auto* vitals = world.Instantiate("Vitals")->GetComponent<BenchVitals>();
    NetworkWriter writer;
    int32_t value = 0;
    for (auto _ : state) {
        vitals->health = ++value;
        vitals->position = Vector3(static_cast<float>(value), 0, 0);
        writer.Reset();
        vitals->OnSerialize(writer, false);
        vitals->ClearAllDirtyBits();
        benchmark::DoNotOptimize(writer.ToSpan().data());
    }
}
BENCHMARK(BM_SerializeDirtyComponent);

// One frame of a server world and a client world over loopback, in which the
// client's player sends a command, the server answers with an observer call
// and a replicated field changes: the allocations per frame of that steady
// state, engine included.
void BM_SteadyFrame(benchmark::State& state) {
    const nlohmann::json player = {
        {"name", "Player"},
        {"components",
         {{{"type", "NetworkIdentity"}}, {{"type", "BenchVitals"}}, {{"type", "BenchShooter"}}}}};
    World serverWorld({.name = "server"});
    World clientWorld({.name = "client"});
    serverWorld.templates().Add("Player", player);
    clientWorld.templates().Add("Player", player);
    auto& server = serverWorld.AddService<NetworkServer>(serverWorld);
    auto& client = clientWorld.AddService<NetworkClient>(clientWorld);
    server.Listen(0);
    client.Connect("127.0.0.1", server.port());
    // The server steps first, so what the client sends during its step can be read by the server
    // in the next frame at the earliest.
    auto step = [&] {
        serverWorld.Step(0.02f);
        clientWorld.Step(0.02f);
    };
    // The two sides may notice the connection in different frames, and the code below needs both:
    // it takes the first entry of the server's connections.
    while (!client.isConnected() || server.connections().empty())
        step();
    client.Ready();
    GameObject* object = serverWorld.Instantiate("Player");
    server.AddPlayerForConnection(*server.connections().begin()->second, *object);
    while (!client.localPlayer())
        step();
    auto* vitals = object->GetComponent<BenchVitals>();
    // The same player in two worlds: the command must start from the client's copy, the observer
    // call from the server's.
    auto* shooter = client.localPlayer()->GetComponent<BenchShooter>();
    auto* serverShooter = object->GetComponent<BenchShooter>();
    int32_t value = 0;
    auto frame = [&] {
        shooter->CmdUse(++value, Vector3(1, 2, 3));
        serverShooter->RpcUsed(value);
        vitals->health = value;
        step();
    };
    for (int i = 0; i < 200; ++i)
        frame();
    uint64_t before = 0;
    int64_t warmUp = 0;
    for (auto _ : state) {
        if (++warmUp == 10) before = allocations.load();  // buffers have grown by now
        frame();
    }
    state.counters["allocs/frame"] =
        warmUp > 10
            ? static_cast<double>(allocations.load() - before) / static_cast<double>(warmUp - 10)
            : 0.0;
    // Includes the 200 frames run before timing, so it isn't the iteration count; a zero would
    // show that no command arrived.
    state.counters["commands"] = serverShooter->used;
}
BENCHMARK(BM_SteadyFrame);

}  // namespace
}  // namespace kestrow
