#pragma once
// The base of every networked component. A component derived from it declares
// its replicated state and its remote calls as members, one line each:
//
//   class Door : public NetworkBehaviour {
//       using Self = Door;
//     public:
//       void Toggle();  void Creak(int loudness);  void Locked();  // bodies first
//       SyncVar<bool> open{this, &Self::OnOpenChanged};        // dirty bit 0x1
//       SyncVar<GameObject*> lastUser{this};                   // 0x2, a net id on the wire
//       SyncList<int> log{this};                               // collections go first
//       Command<&Self::Toggle> CmdToggle{this, "CmdToggle"};   // client → server, owner only
//       ClientRpc<&Self::Creak> RpcCreak{this, "RpcCreak"};    // server → every observer
//       TargetRpc<&Self::Locked> TargetLocked{this, "TargetLocked"};  // server → owner
//       ...
//   };
//
// Calling CmdToggle(args...) on the owning client sends the command; the
// server runs Toggle(args...) on its copy. Replicated fields get their dirty
// bits in declaration order; setting an equal value marks nothing.
//
// Replication pass (OnSerialize): the replicated collections first (all of
// each for a new observer, else their changes), then for a new observer every
// replicated field in order, else the dirty mask (packed unsigned 64-bit) and
// the fields whose bits are set. A component with its own state record
// overrides OnSerialize/OnDeserialize and calls SetDirty() when it changed.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Logger.h"
#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"
#include "platform/net/ObserverSet.h"
#include "platform/net/RemoteCallKind.h"

namespace kestrow {

class NetworkConnectionToClient;
class NetworkIdentity;
class RemoteCallBase;
class SyncObject;
class SyncVarBase;

class NetworkBehaviour : public Component {
  public:
    // Seconds between two updates of this component to its observers.
    float syncInterval = 0.1f;

    NetworkIdentity* netIdentity() const;
    uint32_t netId() const;
    bool isServer() const;
    bool isClient() const;
    bool isLocalPlayer() const;
    // This side owns the object: the owning client (the server owns nothing).
    bool isOwned() const;
    bool isServerOnly() const { return isServer() && !isClient(); }
    bool isClientOnly() const { return isClient() && !isServer(); }
    // Server: the owner's connection, or null.
    NetworkConnectionToClient* connectionToClient() const;
    // Server: a line about what the owner asked for (a refused command), within its
    // connection's cap of lines per second; written as it is when nobody owns the object.
    void LogForOwner(LogLevel level, std::string_view text) const;
    // Position among the object's networked components, as on the wire.
    uint8_t componentIndex() const { return componentIndex_; }

    // Network life cycle, called by the layer on the side named.
    virtual void OnStartServer() {}
    virtual void OnStopServer() {}
    virtual void OnStartClient() {}
    virtual void OnStopClient() {}
    virtual void OnStartLocalPlayer() {}
    virtual void OnStartAuthority() {}
    virtual void OnStopAuthority() {}

    // Interest management hooks (server). Rebuild: fill `observers` and
    // return true to decide them; false leaves the decision to the default.
    virtual bool OnRebuildObservers(ObserverSet& observers, bool initialize) { return false; }
    // May this newly ready connection observe the object?
    virtual bool OnCheckObserver(NetworkConnectionToClient& connection) { return true; }
    // Host only: the host's own client stopped or started observing the object.
    virtual void OnSetHostVisibility(bool visible) {}

    // The replication pass of this component (see above).
    virtual void OnSerialize(NetworkWriter& writer, bool initialState);
    // False when the bytes do not decode (the connection is then dropped).
    virtual bool OnDeserialize(NetworkReader& reader, bool initialState);

    // Marks state outside replicated fields as changed (own state records).
    void SetDirty();
    uint64_t syncVarDirtyBits() const { return syncVarDirtyBits_; }
    bool IsDirty() const;
    void ClearAllDirtyBits();

    // Plumbing for replicated fields, collections and calls; not for game code.
    uint64_t RegisterSyncVar(SyncVarBase& field);
    void RegisterSyncObject(SyncObject& collection);
    void RegisterRemoteCall(RemoteCallBase& call);
    void SetSyncVarDirtyBit(uint64_t bit);
    void OnSyncObjectChanged();
    // Whether changes made here are replicated (false on a client's copy).
    bool replicatesChanges() const { return !isClientOnly(); }
    // Whether change notifications run when this side changes the state itself
    // (the host, whose server copy is its client copy).
    bool notifiesOwnChanges() const { return isServer() && isClient(); }
    const RemoteCallBase* FindRemoteCall(int32_t hash) const;
    // Every remote call the component declares, in declaration order.
    const std::vector<RemoteCallBase*>& remoteCalls() const { return calls_; }
    // A spawned object on this component's side, or null.
    NetworkIdentity* FindSpawned(uint32_t netId) const;
    double lastSyncTime() const { return lastSyncTime_; }

  private:
    friend class NetworkIdentity;
    friend class ServerObjects;

    void SerializeSyncObjects(NetworkWriter& writer, bool initialState) const;
    void SerializeSyncVars(NetworkWriter& writer, bool initialState) const;
    bool DeserializeSyncObjects(NetworkReader& reader, bool initialState);
    bool DeserializeSyncVars(NetworkReader& reader, bool initialState);

    mutable NetworkIdentity* identity_ = nullptr;
    uint8_t componentIndex_ = 0;
    uint64_t syncVarDirtyBits_ = 0;
    bool syncObjectsDirty_ = false;
    bool customDirty_ = false;
    double lastSyncTime_ = -1e9;
    std::vector<SyncVarBase*> syncVars_;
    std::vector<SyncObject*> syncObjects_;
    std::vector<RemoteCallBase*> calls_;
};

}  // namespace kestrow
