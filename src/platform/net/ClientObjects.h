#pragma once
// A client's copies of the server's networked objects: made from spawn
// messages (a scene object is found by its scene id, any other is built from
// its template), updated by state messages, their observer and owner calls
// run, and removed again. On a host the copies are the server's own objects.
// Owned by NetworkClient.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/engine/WeakRef.h"
#include "platform/net/messages/RpcMsg.h"

namespace kestrow {

class NetworkClient;
class NetworkIdentity;
class World;
struct EntityStateMsg;
struct SpawnMsg;

class ClientObjects {
  public:
    ClientObjects(NetworkClient& client, World& world);

    // Each returns false when the server's bytes do not decode.
    bool OnSpawn(const SpawnMsg& message);
    void OnSpawnStarted();
    void OnSpawnFinished();
    // destroyed: the server destroyed it (else only this client stopped observing).
    void OnRemove(uint32_t netId, bool destroyed);
    bool OnState(const EntityStateMsg& message);
    bool OnRpc(const RpcMsg& message);
    // Disconnect: objects made at run time go, scene objects wait inactive.
    void Clear();

    NetworkIdentity* Find(uint32_t netId) const;
    const std::map<uint32_t, NetworkIdentity*>& spawned() const { return spawned_; }
    // Null once the local player's object is being destroyed (a scene load).
    NetworkIdentity* localPlayer() const;

    void OnDestroyed(NetworkIdentity& identity);
    // The host's server let go of the object: so does its client side.
    void Release(NetworkIdentity& identity);

  private:
    NetworkIdentity* AttachHostCopy(const SpawnMsg& message);
    NetworkIdentity* FindOrBuild(const SpawnMsg& message);
    NetworkIdentity* FindSceneObject(uint64_t sceneId);
    void IndexSceneObjects(bool hide);
    bool ApplyFullState(NetworkIdentity& identity, const SpawnMsg& message);
    void Started(NetworkIdentity& identity);
    void RunStartHooks(NetworkIdentity& identity);
    void Forget(NetworkIdentity& identity);

    NetworkClient& client_;
    World& world_;
    std::map<uint32_t, NetworkIdentity*> spawned_;
    std::unordered_map<uint64_t, WeakRef<NetworkIdentity>> sceneObjects_;
    std::vector<WeakRef<NetworkIdentity>> starting_;  // spawned in the first batch
    NetworkIdentity* localPlayer_ = nullptr;
    bool inFirstBatch_ = false;
};

}  // namespace kestrow
