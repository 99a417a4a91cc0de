/*
 * Keeps the client's networked objects, in a table by netId, in step with the server's messages.
 * OnSpawn finds or builds an object, sets its role, applies its full state and runs its start
 * hooks, which wait for OnSpawnFinished during the first batch. OnState and OnRpc reach it through
 * the table, and every way of parting with it goes through Forget. On a host the table points at
 * the server's own objects, so their state is not applied again and they are not destroyed from
 * here. Messages for an unknown netId are ignored; arguments or state that cannot be read make the
 * handler return false.
 */
#include "platform/net/ClientObjects.h"

#include "platform/engine/World.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/net/RemoteCallBase.h"
#include "platform/net/SceneIds.h"
#include "platform/net/messages/ByteSegment.h"
#include "platform/net/messages/EntityStateMsg.h"
#include "platform/net/messages/RpcMsg.h"
#include "platform/net/messages/SpawnMsg.h"

namespace kestrow {

ClientObjects::ClientObjects(NetworkClient& client, World& world)
    : client_(client), world_(world) {}

NetworkIdentity* ClientObjects::Find(uint32_t netId) const {
    auto it = spawned_.find(netId);
    return it == spawned_.end() ? nullptr : it->second;
}

NetworkIdentity* ClientObjects::localPlayer() const {
    // A player being destroyed counts as none, even while the pointer is still set.
    return localPlayer_ && !localPlayer_->gameObject().destroying() ? localPlayer_ : nullptr;
}

void ClientObjects::OnSpawnStarted() {
    // A host's scene objects are the server's own, and hiding them would switch them off for the
    // server too. The batch is not opened either, so OnSpawn runs a host's start hooks at once.
    if (client_.isHost()) return;
    // Scene objects wait, inactive, until the server says they exist.
    IndexSceneObjects(true);
    inFirstBatch_ = true;
}

void ClientObjects::OnSpawnFinished() {
    // Lowered before the hooks run, so an object spawned from now on starts directly instead of
    // joining a list nobody will visit.
    inFirstBatch_ = false;
    // Started only now, so that each sees every object of the first batch.
    auto starting = std::move(starting_);
    starting_.clear();
    // An object may have gone since it was queued: the handle then gives null, or client_ no
    // longer points here.
    for (auto& weak : starting)
        if (NetworkIdentity* identity = weak.get(); identity && identity->client_ == this)
            RunStartHooks(*identity);
}

bool ClientObjects::OnSpawn(const SpawnMsg& message) {
    // A repeated spawn only refreshes the state; role, transform and start hooks are left alone.
    // On a host, AttachHostCopy recognises the repeat.
    if (NetworkIdentity* known = client_.isHost() ? nullptr : Find(message.netId))
        return ApplyFullState(*known, message);
    NetworkIdentity* identity = client_.isHost() ? AttachHostCopy(message) : FindOrBuild(message);
    // Still true: a failed build is already logged, and on a host null can simply mean the object
    // is attached. False is kept for a state that cannot be read.
    if (!identity) return true;
    // The role first: notifications of the first state may ask for it.
    identity->isOwned_ = message.isOwner;
    identity->isLocalPlayer_ = message.isLocalPlayer;
    if (message.isLocalPlayer) {
        localPlayer_ = identity;
        client_.connection()->SetIdentity(identity);
    }
    if (!client_.isHost() && !ApplyFullState(*identity, message)) return false;
    // A hidden scene object wakes only now, with its transform, role and state in place.
    if (!identity->gameObject().activeSelf()) identity->gameObject().SetActive(true);
    if (inFirstBatch_) {
        starting_.emplace_back(identity);
    } else {
        RunStartHooks(*identity);
    }
    return true;
}

// On a host the client's copy is the server's object itself.
NetworkIdentity* ClientObjects::AttachHostCopy(const SpawnMsg& message) {
    NetworkServer* server = world_.service<NetworkServer>();
    NetworkIdentity* identity = server ? server->FindSpawned(message.netId) : nullptr;
    if (!identity || identity->client_ == this) return nullptr;
    identity->client_ = this;
    spawned_[message.netId] = identity;
    return identity;
}

NetworkIdentity* ClientObjects::FindOrBuild(const SpawnMsg& message) {
    auto& log = world_.log();
    NetworkIdentity* identity = nullptr;
    // A scene id other than 0 names an object that came with the scene; 0 means one to be built
    // from its template.
    if (message.sceneId != 0) {
        identity = FindSceneObject(message.sceneId);
        if (!identity) {
            log.Error("Spawn: no scene object with scene id " + std::to_string(message.sceneId) +
                      " for netId " + std::to_string(message.netId));
            return nullptr;
        }
    } else {
        GameObject* object =
            world_.Instantiate(message.templateName, message.position, message.rotation);
        identity = object ? object->GetComponent<NetworkIdentity>() : nullptr;
        if (!identity) {
            log.Error("Spawn: template \"" + message.templateName +
                      "\" does not build a networked object (netId " +
                      std::to_string(message.netId) + ")");
            if (object) world_.Destroy(object);
            return nullptr;
        }
        identity->templateName_ = message.templateName;
        if (!message.name.empty()) object->SetName(message.name);
    }
    // Serves both branches: a scene object has not been moved to the server's placement yet, and
    // Instantiate was given no scale.
    Transform& transform = identity->gameObject().transform();
    transform.SetLocalPosition(message.position);
    transform.SetLocalRotation(message.rotation);
    transform.SetLocalScale(message.scale);
    identity->netId_ = message.netId;
    // Marks the object as taken, so the scene index passes over it from here on.
    identity->client_ = this;
    spawned_[message.netId] = identity;
    return identity;
}

NetworkIdentity* ClientObjects::FindSceneObject(uint64_t sceneId) {
    // The index may be older than the last scene load. An id from a new scene misses on the first
    // pass, the index is rebuilt, and the second pass finds it; an unknown id misses twice and
    // gives null.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = sceneObjects_.find(sceneId);
        NetworkIdentity* identity = it == sceneObjects_.end() ? nullptr : it->second.get();
        if (identity && !identity->client_ && !identity->gameObject().destroying()) return identity;
        IndexSceneObjects(false);  // a scene loaded since we last looked
    }
    return nullptr;
}

void ClientObjects::IndexSceneObjects(bool hide) {
    // Ids must be assigned before they serve as keys below. Objects that already have a client_
    // are skipped, so a spawned object is neither hidden nor handed out again.
    AssignSceneIds(world_);
    sceneObjects_.clear();
    for (const auto& object : world_.objects()) {
        NetworkIdentity* identity = object->GetComponent<NetworkIdentity>();
        if (!identity || !identity->isSceneObject() || identity->client_) continue;
        sceneObjects_[identity->sceneId()] = identity;
        if (hide) object->SetActive(false);
    }
}

// The payload holds one segment per behaviour, in order and without an index, so both sides need
// the same components in the same order. With two behaviours and three segments the loop ends with
// bytes left over, and the check at the end rejects the state.
bool ClientObjects::ApplyFullState(NetworkIdentity& identity, const SpawnMsg& message) {
    NetworkReader reader(message.payload);
    for (NetworkBehaviour* behaviour : identity.behaviours()) {
        std::span<const uint8_t> state;
        if (!ReadSegment(reader, state)) break;
        // A reader of its own keeps a behaviour that reads too little from shifting the start of
        // the next segment.
        NetworkReader part(state);
        if (!behaviour->OnDeserialize(part, true)) {
            world_.log().Warning("Spawn: the state of " + identity.gameObject().name() +
                                 " could not be read: " + part.error());
            return false;
        }
    }
    if (reader.ok() && reader.Remaining() == 0) return true;
    world_.log().Warning("Spawn: the state of " + identity.gameObject().name() +
                         " does not match its components");
    return false;
}

// Goes through all behaviours once per stage, so each has had OnStartClient before any gets
// OnStartAuthority, and likewise before OnStartLocalPlayer.
void ClientObjects::RunStartHooks(NetworkIdentity& identity) {
    for (NetworkBehaviour* behaviour : identity.behaviours())
        behaviour->OnStartClient();
    if (identity.isOwned_)
        for (NetworkBehaviour* behaviour : identity.behaviours())
            behaviour->OnStartAuthority();
    if (identity.isLocalPlayer_)
        for (NetworkBehaviour* behaviour : identity.behaviours())
            behaviour->OnStartLocalPlayer();
}

void ClientObjects::OnRemove(uint32_t netId, bool destroyed) {
    NetworkIdentity* identity = Find(netId);
    if (!identity || client_.isHost()) return;
    // Comes before netId_ is cleared, because Forget erases the table entry by that id.
    Forget(*identity);
    // A scene object that still exists on the server goes back to waiting inactive; with client_
    // null, FindSceneObject can hand it out again.
    if (identity->isSceneObject() && !destroyed) {
        identity->netId_ = 0;
        identity->gameObject().SetActive(false);
    } else {
        world_.Destroy(&identity->gameObject());
    }
}

bool ClientObjects::OnState(const EntityStateMsg& message) {
    NetworkIdentity* identity = client_.isHost() ? nullptr : Find(message.netId);
    if (!identity) return true;  // gone meanwhile, or the host's own object
    const auto& behaviours = identity->behaviours();
    NetworkReader reader(message.payload);
    // Here each segment follows the index of its behaviour, so a message can carry just some of
    // them: index 2 and one segment touch the third behaviour alone.
    while (reader.Remaining() > 0) {
        uint8_t index = 0;
        std::span<const uint8_t> delta;
        if (!reader.ReadByte(index) || !ReadSegment(reader, delta) || index >= behaviours.size())
            break;
        NetworkReader part(delta);
        if (!behaviours[index]->OnDeserialize(part, false)) {
            world_.log().Warning("State of " + identity->gameObject().name() +
                                 " could not be read: " + part.error());
            return false;
        }
    }
    if (reader.ok() && reader.Remaining() == 0) return true;
    world_.log().Warning("State of " + identity->gameObject().name() + " is malformed");
    return false;
}

// Has no exception for a host, unlike OnState: there the call runs on the object shared with the
// server.
bool ClientObjects::OnRpc(const RpcMsg& message) {
    NetworkIdentity* identity = Find(message.netId);
    if (!identity) return true;  // destroyed or hidden while the call was on its way
    const auto& behaviours = identity->behaviours();
    const RemoteCallBase* call =
        message.componentIndex < behaviours.size()
            ? behaviours[message.componentIndex]->FindRemoteCall(message.functionHash)
            : nullptr;
    // A Command is turned away like an unknown hash; this side runs only the other kinds.
    if (!call || call->kind() == RemoteCallKind::Command) {
        world_.log().Warning("Rpc with unknown hash " + std::to_string(message.functionHash) +
                             " on " + identity->gameObject().name());
        return false;
    }
    NetworkReader reader(message.arguments);
    if (call->Invoke(reader)) return true;
    world_.log().Warning("The arguments of " + call->name() +
                         " could not be read: " + reader.error());
    return false;
}

// Runs the stop hooks first, while netId_, client_ and the role flags still hold for them to ask
// about. netId_ is left set, since on a host it is also the server's; callers clear it where a
// scene object will be reused.
void ClientObjects::Forget(NetworkIdentity& identity) {
    for (NetworkBehaviour* behaviour : identity.behaviours()) {
        if (identity.isOwned_) behaviour->OnStopAuthority();
        behaviour->OnStopClient();
    }
    spawned_.erase(identity.netId_);
    if (localPlayer_ == &identity) {
        localPlayer_ = nullptr;
        if (client_.connection()) client_.connection()->SetIdentity(nullptr);
    }
    identity.client_ = nullptr;
    identity.isOwned_ = false;
    identity.isLocalPlayer_ = false;
}

void ClientObjects::Release(NetworkIdentity& identity) {
    if (identity.client_ == this) Forget(identity);
}

void ClientObjects::OnDestroyed(NetworkIdentity& identity) {
    // After OnRemove or Clear, client_ is already null, so the stop hooks do not run a second
    // time.
    if (identity.client_ == this) Forget(identity);
}

void ClientObjects::Clear() {
    const bool host = client_.isHost();
    // A copy, because Forget erases from spawned_ and would invalidate the iterator of a loop over
    // it.
    std::vector<NetworkIdentity*> all;
    for (auto& [netId, identity] : spawned_)
        all.push_back(identity);
    for (NetworkIdentity* identity : all) {
        Forget(*identity);
        if (host) continue;  // the server's objects stay with the server
        if (identity->isSceneObject()) {
            identity->netId_ = 0;
            identity->gameObject().SetActive(false);
        } else {
            world_.Destroy(&identity->gameObject());
        }
    }
    spawned_.clear();
    starting_.clear();
    sceneObjects_.clear();
    inFirstBatch_ = false;
    localPlayer_ = nullptr;
}

}  // namespace kestrow
