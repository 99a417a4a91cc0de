#pragma once
// Makes an object networked: its net id (the same on the server and every
// client), how clients get their copy (a scene object by its scene id, any
// other by the template it was made from), its owner, its observers and its
// networked components. It sits on the root of the object; the networked
// components are those of the object and its children, numbered in order.
//
// The server spawns an identity (NetworkServer::Spawn), every observing
// client then holds a copy with the same net id. On a host one instance is
// both: isServer and isClient are both true.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/net/NetworkWriter.h"
#include "platform/net/ObserverSet.h"

namespace kestrow {

class NetworkBehaviour;
class NetworkConnectionToClient;
class ServerObjects;
class ClientObjects;

class NetworkIdentity : public Component {
  public:
    uint32_t netId() const { return netId_; }
    // Non-zero for an object that came with the scene.
    uint64_t sceneId() const { return sceneId_; }
    bool isSceneObject() const { return sceneId_ != 0; }
    // The template clients build their copy from (empty for a scene object).
    const std::string& templateName() const;

    bool isServer() const { return server_ != nullptr; }
    bool isClient() const { return client_ != nullptr; }
    bool isServerOnly() const { return isServer() && !isClient(); }
    bool isClientOnly() const { return isClient() && !isServer(); }
    bool isLocalPlayer() const { return isLocalPlayer_; }
    // Client: this client owns the object.
    bool isOwned() const { return isOwned_; }
    // Server: the owning connection, or null.
    NetworkConnectionToClient* connectionToClient() const { return owner_.get(); }
    // Server: the connections that observe the object.
    const ObserverSet& observers() const { return observers_; }
    const std::vector<NetworkBehaviour*>& behaviours() const;

    // Server: asks interest management for the observers again and spawns or
    // hides the object for connections that came or went.
    void RebuildObservers(bool initialize = false);
    // Server: one connection starts or stops observing (see ServerObjects).
    void ShowTo(NetworkConnectionToClient& connection);
    void HideFrom(NetworkConnectionToClient& connection);

    void OnDestroy() override;

    // Layer plumbing (scene loading); not for game code.
    void SetSceneId(uint64_t sceneId) { sceneId_ = sceneId; }

  private:
    friend class NetworkServer;
    friend class NetworkClient;
    friend class ServerObjects;
    friend class ClientObjects;
    friend class NetworkBehaviour;

    void CollectBehaviours() const;
    void OnBehaviourDirty();
    // Host: the server let go of the object, so its client side lets go too.
    void ReleaseClientCopy();

    uint32_t netId_ = 0;
    uint64_t sceneId_ = 0;
    std::string templateName_;
    ServerObjects* server_ = nullptr;
    ClientObjects* client_ = nullptr;
    std::shared_ptr<NetworkConnectionToClient> owner_;
    ObserverSet observers_;
    mutable std::vector<NetworkBehaviour*> behaviours_;
    mutable bool collected_ = false;
    bool isLocalPlayer_ = false;
    bool isOwned_ = false;
    bool queuedDirty_ = false;  // in the server's list of objects to replicate
    uint64_t changeCount_ = 0;  // grows on every change, to validate the cache below
    // The full state for new observers, written at most once per frame and change.
    NetworkWriter fullState_;
    uint64_t fullStateFrame_ = ~uint64_t{0};
    uint64_t fullStateChange_ = 0;
};

}  // namespace kestrow
