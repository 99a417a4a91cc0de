#include "platform/net/NetworkBehaviour.h"

#include <cassert>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/ClientObjects.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/RemoteCallBase.h"
#include "platform/net/ServerObjects.h"
#include "platform/net/SyncObject.h"
#include "platform/net/SyncVarBase.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkBehaviour) {
    type.Field("syncInterval", &NetworkBehaviour::syncInterval);
}

namespace {

[[maybe_unused]] constexpr size_t kMaxSyncVars = 64;  // one bit each in the 64-bit dirty mask

}  // namespace

NetworkIdentity* NetworkBehaviour::netIdentity() const {
    // Only a found identity is cached. A null result is looked up again on the next call, so a
    // component asked too early still finds its identity later.
    if (!identity_) {
        identity_ = gameObject().GetComponentInParent<NetworkIdentity>();
        if (identity_) identity_->behaviours();  // numbers this component
    }
    return identity_;
}

uint32_t NetworkBehaviour::netId() const {
    NetworkIdentity* identity = netIdentity();
    return identity ? identity->netId() : 0;
}

bool NetworkBehaviour::isServer() const {
    NetworkIdentity* identity = netIdentity();
    return identity && identity->isServer();
}

bool NetworkBehaviour::isClient() const {
    NetworkIdentity* identity = netIdentity();
    return identity && identity->isClient();
}

bool NetworkBehaviour::isLocalPlayer() const {
    NetworkIdentity* identity = netIdentity();
    return identity && identity->isLocalPlayer();
}

bool NetworkBehaviour::isOwned() const {
    NetworkIdentity* identity = netIdentity();
    return identity && identity->isOwned();
}

NetworkConnectionToClient* NetworkBehaviour::connectionToClient() const {
    NetworkIdentity* identity = netIdentity();
    return identity ? identity->connectionToClient() : nullptr;
}

void NetworkBehaviour::LogForOwner(LogLevel level, std::string_view text) const {
    if (NetworkConnectionToClient* owner = connectionToClient()) {
        owner->Log(level, text);
    } else {
        world().log().Write(level, text);
    }
}

uint64_t NetworkBehaviour::RegisterSyncVar(SyncVarBase& field) {
    assert(syncVars_.size() < kMaxSyncVars &&
           "a networked component holds at most 64 replicated fields; group some into a struct");
    syncVars_.push_back(&field);
    // The bit follows from the position: the third field registered gets 1 << 2, which is 0x4.
    return uint64_t{1} << (syncVars_.size() - 1);
}

void NetworkBehaviour::RegisterSyncObject(SyncObject& collection) {
    syncObjects_.push_back(&collection);
}

void NetworkBehaviour::RegisterRemoteCall(RemoteCallBase& call) {
    // FindRemoteCall returns the first call with a matching hash, so a second one with the same
    // hash could never be reached.
    assert(!FindRemoteCall(call.hash()) &&
           "two remote calls of one component share a name (or its hash): rename one");
    calls_.push_back(&call);
}

const RemoteCallBase* NetworkBehaviour::FindRemoteCall(int32_t hash) const {
    for (const RemoteCallBase* call : calls_)
        if (call->hash() == hash) return call;
    return nullptr;
}

NetworkIdentity* NetworkBehaviour::FindSpawned(uint32_t netId) const {
    NetworkIdentity* identity = netIdentity();
    // The server's table goes first, so an identity that has both sides resolves ids among the
    // server's objects.
    if (identity && identity->server_) return identity->server_->Find(netId);
    if (identity && identity->client_) return identity->client_->Find(netId);
    return nullptr;
}

void NetworkBehaviour::SetSyncVarDirtyBit(uint64_t bit) {
    // The bit is recorded even when there is no identity to notify, so the change still counts in
    // IsDirty.
    syncVarDirtyBits_ |= bit;
    if (NetworkIdentity* identity = netIdentity()) identity->OnBehaviourDirty();
}

void NetworkBehaviour::OnSyncObjectChanged() {
    syncObjectsDirty_ = true;
    if (NetworkIdentity* identity = netIdentity()) identity->OnBehaviourDirty();
}

void NetworkBehaviour::SetDirty() {
    customDirty_ = true;
    if (NetworkIdentity* identity = netIdentity()) identity->OnBehaviourDirty();
}

bool NetworkBehaviour::IsDirty() const {
    return syncVarDirtyBits_ != 0 || syncObjectsDirty_ || customDirty_;
}

// Also drops the collections' recorded changes, so it must run only after the delta that carries
// them has been written.
void NetworkBehaviour::ClearAllDirtyBits() {
    syncVarDirtyBits_ = 0;
    syncObjectsDirty_ = false;
    customDirty_ = false;
    for (SyncObject* collection : syncObjects_)
        collection->ClearChanges();
}

void NetworkBehaviour::OnSerialize(NetworkWriter& writer, bool initialState) {
    // Nothing in the stream marks where collections end and fields begin, so this order must match
    // OnDeserialize.
    SerializeSyncObjects(writer, initialState);
    SerializeSyncVars(writer, initialState);
}

bool NetworkBehaviour::OnDeserialize(NetworkReader& reader, bool initialState) {
    // The fields are not read when a collection fails, because the reader's position can no longer
    // be relied on.
    return DeserializeSyncObjects(reader, initialState) &&
           DeserializeSyncVars(reader, initialState);
}

void NetworkBehaviour::SerializeSyncObjects(NetworkWriter& writer, bool initialState) const {
    for (const SyncObject* collection : syncObjects_) {
        if (initialState) {
            collection->SerializeAll(writer);
        } else {
            // Called for unchanged collections too: no mask tells the reader which ones to expect,
            // and it calls DeserializeDelta on each.
            collection->SerializeDelta(writer);
        }
    }
}

void NetworkBehaviour::SerializeSyncVars(NetworkWriter& writer, bool initialState) const {
    // The full state carries no mask, so both ends must declare the same fields in the same order.
    if (initialState) {
        for (const SyncVarBase* field : syncVars_)
            field->Serialize(writer);
        return;
    }
    // With the first and third of three fields changed, the mask is 0x5, followed by those two
    // values in registration order.
    writer.WritePackedUInt64(syncVarDirtyBits_);
    for (const SyncVarBase* field : syncVars_)
        if (syncVarDirtyBits_ & field->dirtyBit()) field->Serialize(writer);
}

bool NetworkBehaviour::DeserializeSyncObjects(NetworkReader& reader, bool initialState) {
    for (SyncObject* collection : syncObjects_) {
        const bool ok = initialState ? collection->DeserializeAll(reader)
                                     : collection->DeserializeDelta(reader);
        if (!ok) return false;
    }
    return true;
}

bool NetworkBehaviour::DeserializeSyncVars(NetworkReader& reader, bool initialState) {
    if (initialState) {
        for (SyncVarBase* field : syncVars_)
            if (!field->Deserialize(reader)) return false;
        return true;
    }
    uint64_t mask = 0;
    if (!reader.ReadPackedUInt64(mask)) return false;
    // Shifting a 64-bit value by 64 is undefined, so a full set of 64 fields gets its all-ones
    // mask directly. With three fields the result is 0x7, and a received mask of 0x8 is refused.
    const uint64_t known =
        syncVars_.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << syncVars_.size()) - 1;
    // A bit without a field would announce a value that nothing here can read, leaving the bytes
    // after it misaligned.
    if (mask & ~known) return reader.Refuse("dirty mask names fields this component lacks");
    for (SyncVarBase* field : syncVars_)
        if ((mask & field->dirtyBit()) && !field->Deserialize(reader)) return false;
    return true;
}

}  // namespace kestrow
