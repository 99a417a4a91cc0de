#pragma once
// The server's networked objects: spawning and destroying them, who observes
// each of them, and the replication pass that sends what changed. Owned by
// NetworkServer, which forwards the operations game code calls.
//
// Replication: a component that changes puts its object on a list; once per
// frame (the network send phase) every listed object whose changed components
// are due (their sync interval has passed) is written once and the same bytes
// go to every observer. A connection that starts observing an object gets its
// full state; changes still waiting are sent to the older observers first, so
// the newcomer never receives a change twice.
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/net/NetworkWriter.h"
#include "platform/net/ObserverSet.h"
#include "platform/net/messages/CommandMsg.h"

namespace kestrow {

class GameObject;
class NetworkBehaviour;
class NetworkConnectionToClient;
class NetworkIdentity;
class NetworkServer;
class World;

class ServerObjects {
  public:
    enum class CommandResult { Ran, Ignored, Malformed };

    ServerObjects(NetworkServer& server, World& world);

    bool Spawn(GameObject& object, NetworkConnectionToClient* owner);
    void UnSpawn(NetworkIdentity& identity);
    void SpawnSceneObjects();
    bool AddPlayerForConnection(NetworkConnectionToClient& connection, GameObject& player);
    void DestroyPlayerForConnection(NetworkConnectionToClient& connection);
    void SetClientReady(NetworkConnectionToClient& connection);
    void SetClientNotReady(NetworkConnectionToClient& connection);
    void RebuildObservers(NetworkIdentity& identity, bool initialize);
    // Interest management that tracks what changed adds or drops one observer
    // at a time instead of rebuilding the whole set. Show skips connections
    // that are not ready or that a component refuses; Hide never drops the owner.
    void ShowTo(NetworkIdentity& identity, NetworkConnectionToClient& connection);
    void HideFrom(NetworkIdentity& identity, NetworkConnectionToClient& connection);
    // A connection that went away observes nothing any more.
    void ForgetConnection(NetworkConnectionToClient& connection);
    // Server stop: objects made at run time go, scene objects stay unspawned.
    void Clear();

    NetworkIdentity* Find(uint32_t netId) const;
    const std::map<uint32_t, NetworkIdentity*>& spawned() const { return spawned_; }

    void Replicate(double now);
    void OnDirty(NetworkIdentity& identity);
    void OnDestroyed(NetworkIdentity& identity);
    void SendRpc(const NetworkBehaviour& behaviour, int32_t hash,
                 std::span<const uint8_t> arguments, bool ownerOnly);
    CommandResult RunCommand(NetworkConnectionToClient& connection, const CommandMsg& message);
    NetworkWriter& argumentWriter() { return arguments_; }

  private:
    bool CanSpawn(const GameObject& object, const NetworkIdentity* identity) const;
    void Rebuild(NetworkIdentity& identity, bool initialize, ObserverSet& rebuilt,
                 std::vector<NetworkConnectionToClient*>& leaving,
                 std::vector<NetworkConnectionToClient*>& joining);
    void AddObserver(NetworkIdentity& identity, NetworkConnectionToClient& connection);
    void RemoveObserver(NetworkIdentity& identity, NetworkConnectionToClient& connection,
                        bool hide);
    bool MayObserve(NetworkIdentity& identity, NetworkConnectionToClient& connection);
    void SendSpawn(NetworkIdentity& identity, NetworkConnectionToClient& connection);
    std::span<const uint8_t> FullState(NetworkIdentity& identity);
    // Sends the changes that are due (all of them when forced); true when none are left.
    bool ReplicateOne(NetworkIdentity& identity, double now, bool force);
    bool HasRemoteObserver(const NetworkIdentity& identity) const;
    void SendToObservers(NetworkIdentity& identity, std::span<const uint8_t> message,
                         bool includeLocal);
    // A change for the remote observers, held back from those behind when it is far from them.
    void SendChange(NetworkIdentity& identity, std::span<const uint8_t> message);
    void PrefetchObserver(const ObserverSet& observers, size_t i) const;
    bool IsFar(const NetworkIdentity& identity, const NetworkConnectionToClient& connection) const;
    void HoldBack(NetworkIdentity& identity, NetworkConnectionToClient& connection);
    // Whole states for what was held back from connections that have caught up.
    void CatchUp();
    void ForgetHeldBack(NetworkConnectionToClient& connection);
    void Release(NetworkIdentity& identity);

    NetworkServer& server_;
    World& world_;
    std::map<uint32_t, NetworkIdentity*> spawned_;
    uint32_t lastNetId_ = 0;
    std::vector<NetworkIdentity*> dirty_;
    std::vector<NetworkIdentity*> replicating_;
    std::vector<uint32_t> readying_;
    std::vector<NetworkConnectionToClient*> behind_;  // those with objects held back
    ObserverSet rebuilt_;
    std::vector<NetworkConnectionToClient*> leaving_;
    std::vector<NetworkConnectionToClient*> joining_;
    NetworkWriter component_;  // one component's state
    NetworkWriter payload_;    // one object's update
    NetworkWriter message_;    // one whole message, shared by every observer
    NetworkWriter arguments_;  // a remote call's arguments
};

}  // namespace kestrow
