#include "app/DedicatedServer.h"

#include <algorithm>

#include "app/FramePacer.h"
#include "app/ServerStopSave.h"
#include "app/ShutdownSignal.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkServer.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/ParallelReplay.h"
#include "world/NetworkProximityGridChecker.h"

namespace kestrow {

namespace {
constexpr size_t kMaxSendWorkers = 6;
}  // namespace

DedicatedServer::DedicatedServer(const LaunchOptions& options) : options_(options) {}

bool DedicatedServer::Start(World& world) {
    // The services come first: the level's colliders and agents register with them.
    PhysicsWorld::Of(world);
    const size_t workers = options_.replayWorkers < 0 ? ParallelReplay::DefaultWorkers()
                                                      : static_cast<size_t>(options_.replayWorkers);
    world.AddService<ParallelReplay>(workers);
    NetworkProximityGridChecker::grids(world).bounds.most[size_t(ObservedKind::Player)] =
        static_cast<uint32_t>(options_.observePlayers);
    Navigation& navigation = Navigation::Of(world);
    if (!world.scenes().Load(options_.level) || !navigation.mesh()) {
        world.log().Error("server cannot start: level " + std::to_string(options_.level) +
                          " does not load");
        return false;
    }
    NetworkManager* manager = NetworkManager::Of(world);  // the level's own, when it has one
    if (!manager) {
        GameObject* holder = world.CreateObject("NetworkManager");
        world.scenes().KeepAcrossLoads(*holder);
        manager = holder->AddComponent<NetworkManager>();
    }
    manager->port = options_.port;
    manager->serverBindAddress = options_.bindAddress;
    if (!manager->StartServer()) return false;
    // A few of the same cores write the sockets at the frame's end; more gain
    // little, as the kernel's work per connection is what they share out.
    manager->server().SetSendWorkers(std::min<size_t>(workers, kMaxSendWorkers));
    if (!DatabaseWritable(world)) {
        manager->StopServer();
        return false;
    }
    world.log().Info("server running level " + world.scenes().active()->name + " (" +
                     (options_.bindAddress.empty() ? "" : options_.bindAddress + " ") + "port " +
                     std::to_string(manager->server().port()) + ", data in " +
                     world.dataFolder().string() + ")");
    return true;
}

// A server whose database takes no writes would accept logins and characters it
// cannot keep; it had better not start at all.
bool DedicatedServer::DatabaseWritable(World& world) {
    Database* database = Database::singleton(world);
    if (!database) return true;  // a level without a database keeps nothing anyway
    if (database->connected()) return true;
    world.log().Error("server cannot start: the database " + database->path().string() +
                      " cannot be written: " + database->connectProblem());
    return false;
}

int DedicatedServer::Run() {
    ShutdownSignal::Install();
    World world({.name = "server", .dataFolder = options_.dataDir, .headless = true});
    ServerStopSave stopSave(world);  // a level's end that loads another scene
    if (!Start(world)) return 1;
    FramePacer pacer(options_.frameRate);
    while (!ShutdownSignal::Requested()) {
        world.Step(pacer.NextDelta());
        pacer.Wait();
    }
    world.log().Info("server stopping");
    // A deliberate stop keeps everyone's progress: every player in the world is saved
    // as offline before the database closes with the world.
    ServerStopSave::SaveIfServing(world);
    world.Shutdown();
    world.log().Info("server stopped");
    return 0;
}

}  // namespace kestrow
