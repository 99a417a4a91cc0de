#include "app/DedicatedServer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/BackupKeeper.h"
#include "app/DataVersionCheck.h"
#include "app/FramePacer.h"
#include "app/LogFile.h"
#include "app/ServerMetrics.h"
#include "app/ServerStopSave.h"
#include "app/ShutdownSignal.h"
#include "app/operators/ServerOperations.h"
#include "core/ApplicationVersion.h"
#include "level/NetworkProximityGridChecker.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "platform/engine/LineReader.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkServer.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/ParallelReplay.h"

namespace kestrow {

namespace {
constexpr size_t kMaxSendWorkers = 6;
}  // namespace

DedicatedServer::DedicatedServer(const LaunchOptions& options) : options_(options) {}

bool DedicatedServer::Start(World& world) {
    DataVersionCheck::Run(world.dataFolder(), kApplicationVersion, world.log());
    const size_t workers = options_.replayWorkers < 0 ? ParallelReplay::DefaultWorkers()
                                                      : static_cast<size_t>(options_.replayWorkers);
    // The services come first: the level's colliders and agents register with them.
    AddServices(world, workers);
    NetworkProximityGridChecker::grids(world).bounds.most[size_t(ObservedKind::Player)] =
        static_cast<uint32_t>(options_.observePlayers);
    Navigation& navigation = *world.service<Navigation>();
    if (options_.navigationBudget > 0) navigation.settings.searchBudget = options_.navigationBudget;
    if (!StartOperating(world) || !ChooseStore(world)) return false;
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
    ApplySettings(*manager);
    if (!manager->StartServer()) return false;
    // A few of the same cores write the sockets at the frame's end; more gain
    // little, as the kernel's work per connection is what they share out.
    manager->server().SetSendWorkers(std::min<size_t>(workers, kMaxSendWorkers));
    if (!DatabaseWritable(world)) {
        manager->StopServer();
        return false;
    }
    ServerOperations& operations = *ServerOperations::Of(world);
    if (!operations.Attach()) {
        manager->StopServer();
        return false;
    }
    if (ServerMetrics* metrics = ServerMetrics::Of(world)) {
        // Sampled once a second on the frame.
        metrics->bans = [&operations] {
            size_t bans = 0;
            for (const auto& sanction : operations.records().InForce())
                bans += sanction.kind != "mute";
            return bans;
        };
        metrics->cannotWrite = [&world] {
            Database* database = Database::singleton(world);
            return database && database->writeHealth().cannotWrite;
        };
    }
    world.log().Info("server running level " + world.scenes().active()->name + " (" +
                     (options_.bindAddress.empty() ? "" : options_.bindAddress + " ") + "port " +
                     std::to_string(manager->server().port()) + ", data in " +
                     world.dataFolder().string() + ")");
    if (ServerMetrics* metrics = ServerMetrics::Of(world)) metrics->SetReady(true);
    return true;
}

// In the order of the list in DedicatedServer.h, which is the order every phase runs
// them in. The network manager of the level finds the network services here when it
// wakes instead of adding its own after the level's.
void DedicatedServer::AddServices(World& world, size_t workers) {
    BackupKeeper::Settings backups;
    backups.interval = options_.backupInterval;
    backups.keep = options_.backupKeep;
    if (BackupKeeper* keeper = world.service<BackupKeeper>())
        keeper->SetSettings(backups);
    else
        world.AddService<BackupKeeper>(world, backups);
    if (!ServerMetrics::Of(world) && !options_.metricsAddress.empty())
        world.AddService<ServerMetrics>(world, 1.0 / options_.frameRate);
    PhysicsWorld::Of(world);
    if (!world.service<ParallelReplay>()) world.AddService<ParallelReplay>(workers);
    Navigation::Of(world);
    if (!world.service<NetworkServer>()) world.AddService<NetworkServer>(world);
    if (!world.service<NetworkClient>()) world.AddService<NetworkClient>(world);
    if (!ServerOperations::Of(world))
        world.AddService<ServerOperations>(world, options_.server, options_.frameRate);
}

// What an operator runs beside the game: the metrics when asked for (or when a test
// added its own, with a clock of its own).
bool DedicatedServer::StartOperating(World& world) {
    ServerMetrics* metrics = ServerMetrics::Of(world);
    if (!metrics || options_.metricsAddress.empty()) return true;
    return metrics->Serve(options_.metricsAddress);
}

// The settings file's bounds, before the server starts and its authenticator wakes to them.
void DedicatedServer::ApplySettings(NetworkManager& manager) {
    const ServerSettings& s = options_.server;
    manager.maxConnections = s.maxConnections;
    manager.maxUnauthenticated = s.maxUnauthenticated;
    manager.maxUnauthenticatedPerAddress = s.maxUnauthenticatedPerAddress;
    manager.serverMaxMessageSize = s.maxMessageSize;
    manager.serverMaxMessagesPerUpdate = s.maxMessagesPerUpdate;
    manager.maxLogLinesPerConnection = s.logLinesPerConnection;
    manager.maxLogLinesPerAddress = s.logLinesPerAddress;
    auto* kestrow = dynamic_cast<NetworkManagerKestrow*>(&manager);
    if (!kestrow) return;
    kestrow->saveInterval = static_cast<float>(s.saveInterval);
    kestrow->maxRefusedMoves = s.maxRefusedMoves;
    if (auto* login = kestrow->GetComponent<NetworkAuthenticatorKestrow>()) {
        login->loginTimeout = static_cast<float>(s.loginTimeout);
        login->loginChecksPerFrame = s.loginChecksPerFrame;
        login->loginWorkers = s.loginWorkers;
        login->loginFailureDelay = static_cast<float>(s.loginFailureDelay);
        login->loginFailureDelayMax = static_cast<float>(s.loginFailureDelayMax);
    }
}

// Before the level loads: its Database connects as the server starts.
bool DedicatedServer::ChooseStore(World& world) {
    std::string error;
    std::optional<DatabaseUrl> url = DatabaseUrl::Parse(options_.database, error);
    if (url && !options_.databasePasswordFile.empty()) {
        if (!url->isServer())
            error = "--database-password-file needs a postgresql:// database";
        else if (auto password =
                     DatabaseUrl::ReadPasswordFile(options_.databasePasswordFile, error))
            url->SetPassword(*password);
    }
    if (!url || !error.empty()) {
        world.log().Error("server cannot start: --database: " + error);
        return false;
    }
    Database::UseStore(world, std::move(*url));
    return true;
}

// A server whose database takes no writes would accept logins and characters it
// cannot keep; it had better not start at all.
bool DedicatedServer::DatabaseWritable(World& world) {
    Database* database = Database::singleton(world);
    if (!database) return true;  // a level without a database keeps nothing anyway
    if (database->connected()) return true;
    world.log().Error("server cannot start: the database " + database->where() +
                      " cannot be written: " + database->connectProblem());
    return false;
}

int DedicatedServer::Run() {
    ShutdownSignal::Install();
    std::optional<LogFile> logFile;
    if (!options_.server.logFile.empty()) {
        logFile.emplace(options_.server.logFile, options_.server.logFileMaxMb,
                        options_.server.logFiles);
        if (!logFile->open()) {
            Logger::Process().Error("server cannot start: the log file " + options_.server.logFile +
                                    " cannot be written: " + logFile->error());
            return 1;
        }
    }
    World world({.name = "server", .dataFolder = options_.dataDir, .headless = true});
    ServerStopSave stopSave(world);  // a level's end that loads another scene
    if (!Start(world)) return 1;
    ServerOperations* operations = ServerOperations::Of(world);
    if (LineReader::Readable(STDIN_FILENO)) {
        operations->ReadFrom(STDIN_FILENO);
        world.log().Info("reading commands on standard input: type help for the list");
    }
    FramePacer pacer(options_.frameRate);
    ServerMetrics* metrics = ServerMetrics::Of(world);
    while (!ShutdownSignal::Requested()) {
        const auto start = std::chrono::steady_clock::now();
        world.Step(pacer.NextDelta());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        operations->frames().Record(seconds, world.time());
        if (metrics) metrics->FrameDone(seconds);
        pacer.Wait();
    }
    return Stop(world);
}

int DedicatedServer::Stop(World& world) {
    world.log().Info("server stopping");
    if (ServerMetrics* metrics = ServerMetrics::Of(world))
        metrics->SetReady(false);  // no new players while everyone is saved
    // A deliberate stop keeps everyone's progress: every player in the world is saved
    // as offline before the database closes with the world.
    ServerStopSave::SaveIfServing(world);
    std::vector<std::string> unwritten;
    if (Database* database = Database::singleton(world)) {
        database->Close();
        unwritten = database->unwritten();
    }
    world.Shutdown();
    if (unwritten.empty()) {
        world.log().Info("server stopped");
        return 0;
    }
    std::string names;
    for (const std::string& label : unwritten)
        names += (names.empty() ? "" : "; ") + label;
    world.log().Error("server stopped without writing " + std::to_string(unwritten.size()) +
                      " save(s): " + names);
    return kUnwritten;
}

}  // namespace kestrow
