/*
 * Puts objects on the network, decides which connections observe them and sends those observers
 * spawns, changes, calls and removals. Spawn gives an object its net id and builds its observers;
 * later OnDirty queues it and Replicate writes its changed components into one message.
 * Observation is linked both ways, observers_ on the object and observing_ on the connection, so
 * both must change together. A connection that falls behind has changes of far objects held back
 * until CatchUp sends those objects whole. The writers payload_, component_ and message_ are
 * shared between methods and reset before use.
 */
#include "platform/net/ServerObjects.h"

#include <algorithm>

#include "platform/engine/MathUtil.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/net/RemoteCallBase.h"
#include "platform/net/SceneIds.h"
#include "platform/net/messages/ByteSegment.h"
#include "platform/net/messages/CommandMsg.h"
#include "platform/net/messages/EntityStateMsg.h"
#include "platform/net/messages/NotReadyMsg.h"
#include "platform/net/messages/ObjectDestroyMsg.h"
#include "platform/net/messages/ObjectHideMsg.h"
#include "platform/net/messages/RpcMsg.h"
#include "platform/net/messages/SpawnFinishedMsg.h"
#include "platform/net/messages/SpawnMsg.h"
#include "platform/net/messages/SpawnStartedMsg.h"

namespace kestrow {

ServerObjects::ServerObjects(NetworkServer& server, World& world)
    : server_(server), world_(world) {}

NetworkIdentity* ServerObjects::Find(uint32_t netId) const {
    auto it = spawned_.find(netId);
    return it == spawned_.end() ? nullptr : it->second;
}

// Changes nothing, so AddPlayerForConnection can ask before it touches the connection. The
// identity is tested first because the later checks read it.
bool ServerObjects::CanSpawn(const GameObject& object, const NetworkIdentity* identity) const {
    auto& log = world_.log();
    if (!identity) {
        log.Error("Spawn: " + object.name() + " has no NetworkIdentity");
        return false;
    }
    if (identity->isServer()) {
        log.Warning("Spawn: " + object.name() + " is already spawned");
        return false;
    }
    if (object.destroying() || !object.activeInHierarchy()) {
        log.Warning("Spawn: " + object.name() + " is inactive or being destroyed");
        return false;
    }
    if (!identity->isSceneObject() && identity->templateName().empty()) {
        log.Error("Spawn: " + object.name() +
                  " was not made from a template, so clients cannot build it");
        return false;
    }
    return true;
}

bool ServerObjects::Spawn(GameObject& object, NetworkConnectionToClient* owner) {
    NetworkIdentity* identity = object.GetComponent<NetworkIdentity>();
    if (!CanSpawn(object, identity)) return false;
    // Counted up before use, so the first id after Clear is 1 and 0 stays the mark of an object
    // off the network, as Release leaves it.
    identity->netId_ = ++lastNetId_;
    identity->server_ = this;
    if (identity->templateName_.empty()) identity->templateName_ = object.templateName();
    spawned_[identity->netId_] = identity;
    // With an owner that has already disconnected the object still spawns, but unowned.
    if (owner && !owner->disconnected()) {
        // The identity shares ownership of the connection, which must therefore be held by a
        // shared_ptr. owned_ is the way back, and Release undoes both.
        identity->owner_ = owner->shared_from_this();
        owner->owned_.push_back(identity);
    }
    // Values set before the spawn reach observers in the full state, so they need not go out again
    // as changes. All components are cleared before the first OnStartServer runs, or a change that
    // one hook makes to another component would be lost.
    for (NetworkBehaviour* behaviour : identity->behaviours())
        behaviour->ClearAllDirtyBits();
    for (NetworkBehaviour* behaviour : identity->behaviours())
        behaviour->OnStartServer();
    // An OnStartServer hook may have unspawned the object again, in which case there is nothing to
    // show.
    if (identity->server_ == this) RebuildObservers(*identity, true);
    return true;
}

void ServerObjects::SpawnSceneObjects() {
    AssignSceneIds(world_);
    // Gathered first, because Spawn runs hooks that may add objects to the world while its list is
    // being walked.
    std::vector<GameObject*> scene;
    for (const auto& object : world_.objects()) {
        NetworkIdentity* identity = object->GetComponent<NetworkIdentity>();
        if (identity && identity->isSceneObject() && !identity->isServer() &&
            object->activeInHierarchy())
            scene.push_back(object.get());
    }
    for (GameObject* object : scene)
        Spawn(*object, nullptr);
}

bool ServerObjects::AddPlayerForConnection(NetworkConnectionToClient& connection,
                                           GameObject& player) {
    if (connection.identity()) {
        world_.log().Warning("AddPlayerForConnection: " + connection.ToString() +
                             " already has a player");
        return false;
    }
    NetworkIdentity* identity = player.GetComponent<NetworkIdentity>();
    // Spawn repeats this check, but by then the connection would have its identity and be ready; a
    // refusal here leaves it untouched.
    if (!CanSpawn(player, identity)) return false;
    // Set ahead of Spawn because SendSpawn compares it with the object to fill in isLocalPlayer.
    connection.SetIdentity(identity);
    // Being ready lets the rebuild inside Spawn take the connection as an observer. The objects
    // already there are sent first, the player after them.
    if (!connection.isReady()) SetClientReady(connection);
    if (Spawn(player, &connection)) return true;
    // Takes back the identity only; the connection stays ready.
    connection.SetIdentity(nullptr);
    return false;
}

void ServerObjects::DestroyPlayerForConnection(NetworkConnectionToClient& connection) {
    // A copy, since UnSpawn removes each object from owned_ during the walk. It covers everything
    // the connection owns, not just its player.
    const std::vector<NetworkIdentity*> owned = connection.owned_;
    for (NetworkIdentity* identity : owned) {
        GameObject& object = identity->gameObject();
        UnSpawn(*identity);
        world_.Destroy(&object);
    }
    // Release has done this already if the player was among the owned objects; this covers a
    // player that was not.
    connection.SetIdentity(nullptr);
}

void ServerObjects::SetClientReady(NetworkConnectionToClient& connection) {
    if (connection.isReady()) return;
    // Set before the pass, so that an object spawned by a hook meanwhile, which is not in the list
    // below, counts this connection as ready in its own rebuild.
    connection.SetReady(true);
    connection.Send(SpawnStartedMsg{});
    // By net id, not by iterator: a game hook may spawn or unspawn meanwhile.
    std::vector<uint32_t> netIds;
    // Borrows the member's capacity. A nested call for another connection finds readying_ empty
    // and fills a list of its own.
    netIds.swap(readying_);
    for (auto& [netId, identity] : spawned_)
        netIds.push_back(netId);
    // Each id is looked up again right before use; one unspawned since then gives null and is
    // skipped.
    for (uint32_t netId : netIds)
        if (NetworkIdentity* identity = Find(netId); identity && MayObserve(*identity, connection))
            AddObserver(*identity, connection);
    netIds.clear();
    readying_.swap(netIds);
    connection.Send(SpawnFinishedMsg{});
}

void ServerObjects::SetClientNotReady(NetworkConnectionToClient& connection) {
    if (!connection.isReady()) return;
    connection.SetReady(false);
    // Unlinks the objects without a hide message for each; the single NotReadyMsg stands for them
    // all.
    ForgetConnection(connection);
    connection.Send(NotReadyMsg{});
}

// The owner always observes; anyone else when every component agrees.
bool ServerObjects::MayObserve(NetworkIdentity& identity, NetworkConnectionToClient& connection) {
    if (identity.owner_.get() == &connection) return true;
    for (NetworkBehaviour* behaviour : identity.behaviours())
        if (!behaviour->OnCheckObserver(connection)) return false;
    return true;
}

// The scratch sets are moved out while they are used: a hook that rebuilds
// another object's observers from inside this one then gets sets of its own.
void ServerObjects::RebuildObservers(NetworkIdentity& identity, bool initialize) {
    ObserverSet rebuilt;
    rebuilt.swap(rebuilt_);
    std::vector<NetworkConnectionToClient*> leaving;
    std::vector<NetworkConnectionToClient*> joining;
    leaving.swap(leaving_);
    joining.swap(joining_);
    Rebuild(identity, initialize, rebuilt, leaving, joining);
    // Emptied before they go back, so the next rebuild starts clean and still gains their
    // capacity.
    rebuilt.Clear();
    leaving.clear();
    joining.clear();
    rebuilt_.swap(rebuilt);
    leaving_.swap(leaving);
    joining_.swap(joining);
}

void ServerObjects::ShowTo(NetworkIdentity& identity, NetworkConnectionToClient& connection) {
    if (identity.server_ != this || !connection.isReady() || connection.disconnected()) return;
    // Showing does not override the components: the connection still has to pass MayObserve.
    if (identity.observers_.Contains(&connection) || !MayObserve(identity, connection)) return;
    AddObserver(identity, connection);
}

void ServerObjects::HideFrom(NetworkIdentity& identity, NetworkConnectionToClient& connection) {
    // The owner keeps observing its object, so a request to hide it from the owner does nothing.
    if (identity.server_ != this || identity.owner_.get() == &connection) return;
    RemoveObserver(identity, connection, true);
}

// Works out the wanted observers and applies the difference. With observers 1, 2, 3 and a rebuilt
// set of 2 and 4, connections 1 and 3 leave and 4 joins.
void ServerObjects::Rebuild(NetworkIdentity& identity, bool initialize, ObserverSet& rebuilt,
                            std::vector<NetworkConnectionToClient*>& leaving,
                            std::vector<NetworkConnectionToClient*>& joining) {
    bool decided = false;
    // The call stands left of the ||, so each component gets to add its observers even after an
    // earlier one has decided.
    for (NetworkBehaviour* behaviour : identity.behaviours())
        decided = behaviour->OnRebuildObservers(rebuilt, initialize) || decided;
    // No component took the decision, so all ready connections observe.
    if (!decided)
        for (auto& [id, connection] : server_.connections())
            if (connection->isReady()) rebuilt.Add(connection.get());
    if (NetworkConnectionToClient* owner = identity.owner_.get(); owner && owner->isReady())
        rebuilt.Add(owner);
    // Both lists are complete before anything is applied, because RemoveObserver and AddObserver
    // change the set walked here.
    for (NetworkConnectionToClient* connection : identity.observers_)
        if (!rebuilt.Contains(connection)) leaving.push_back(connection);
    for (NetworkConnectionToClient* connection : rebuilt)
        if (connection->isReady() && !connection->disconnected() &&
            !identity.observers_.Contains(connection))
            joining.push_back(connection);
    for (NetworkConnectionToClient* connection : leaving)
        RemoveObserver(identity, *connection, true);
    for (NetworkConnectionToClient* connection : joining)
        AddObserver(identity, *connection);
    // RemoveObserver tells the host only about an object it was observing. On the first build a
    // host that was left out has heard nothing yet, so its copy is hidden here.
    NetworkConnectionToClient* host = server_.localConnection();
    if (initialize && host && !identity.observers_.Contains(host))
        for (NetworkBehaviour* behaviour : identity.behaviours())
            behaviour->OnSetHostVisibility(false);
}

void ServerObjects::AddObserver(NetworkIdentity& identity, NetworkConnectionToClient& connection) {
    if (identity.observers_.Contains(&connection)) return;
    // Changes still waiting go to the observers that have the older state; the
    // newcomer gets the state as it is now.
    if (identity.queuedDirty_) ReplicateOne(identity, world_.time(), true);
    // Joins after the waiting changes have gone out, so it does not get them on top of a spawn
    // state that already contains them. The entry in observing_ is what ForgetConnection later
    // walks.
    identity.observers_.Add(&connection);
    connection.observing_.insert(&identity);
    SendSpawn(identity, connection);
    if (connection.isLocal())
        for (NetworkBehaviour* behaviour : identity.behaviours())
            behaviour->OnSetHostVisibility(true);
}

void ServerObjects::RemoveObserver(NetworkIdentity& identity, NetworkConnectionToClient& connection,
                                   bool hide) {
    // A connection that was not observing gets neither a hook nor a hide message.
    if (!identity.observers_.Remove(&connection)) return;
    connection.observing_.erase(&identity);
    // Once hidden, the object no longer owes this connection its whole state. The connection may
    // stay in behind_ with nothing held; CatchUp drops it there.
    connection.heldBack_.erase(&identity);
    if (connection.isLocal()) {
        for (NetworkBehaviour* behaviour : identity.behaviours())
            behaviour->OnSetHostVisibility(false);
        return;  // the host's copy is the server's object: nothing to send
    }
    if (hide) connection.Send(ObjectHideMsg{identity.netId_});
}

void ServerObjects::SendSpawn(NetworkIdentity& identity, NetworkConnectionToClient& connection) {
    const Transform& transform = identity.gameObject().transform();
    SpawnMsg message;
    message.netId = identity.netId_;
    // Separate from isOwner: a connection may own many objects, but just one is its player.
    message.isLocalPlayer = connection.identity() == &identity;
    message.isOwner = identity.owner_.get() == &connection;
    message.sceneId = identity.sceneId_;
    // A run-time object is named on the server (a player by its character);
    // a scene object already has its name on the client.
    if (!identity.isSceneObject()) {
        message.templateName = identity.templateName_;
        message.name = identity.gameObject().name();
    }
    message.position = transform.localPosition();
    message.rotation = transform.localRotation();
    message.scale = transform.localScale();
    // The host's client shares the server's object and needs no state.
    if (!connection.isLocal()) message.payload = FullState(identity);
    connection.Send(message);
}

// Serializes all components, or reuses the result while frame and change count are the same: an
// object shown to fifty connections in one frame is normally written once. The span points into
// the identity's own writer and lasts until the state is written again.
std::span<const uint8_t> ServerObjects::FullState(NetworkIdentity& identity) {
    const uint64_t frame = world_.clock().frameCount();
    // The frame is compared too, so a value that changes without passing through OnDirty is reused
    // for the rest of this frame at most.
    if (identity.fullStateFrame_ == frame && identity.fullStateChange_ == identity.changeCount_)
        return identity.fullState_.ToSpan();
    identity.fullState_.Reset();
    for (NetworkBehaviour* behaviour : identity.behaviours()) {
        component_.Reset();
        behaviour->OnSerialize(component_, true);
        // A full state carries no component index, so the segments follow the order of
        // behaviours(). A change, written in ReplicateOne, names its component instead.
        WriteSegment(identity.fullState_, component_.ToSpan());
    }
    identity.fullStateFrame_ = frame;
    identity.fullStateChange_ = identity.changeCount_;
    return identity.fullState_.ToSpan();
}

void ServerObjects::OnDirty(NetworkIdentity& identity) {
    // Counted even when the object is already queued, as the cached full state is out of date
    // either way.
    ++identity.changeCount_;
    if (identity.queuedDirty_) return;
    // The flag keeps an object from being queued twice.
    identity.queuedDirty_ = true;
    dirty_.push_back(&identity);
}

// Objects that change while the pass writes (a component's OnSerialize may
// touch another object) join the list for the next pass.
void ServerObjects::Replicate(double now) {
    // Comes first, so a connection that has caught up gets its whole objects now and can take this
    // pass's changes on top.
    CatchUp();
    // OnDirty adds to dirty_, so swapping keeps the list being walked from growing underfoot.
    replicating_.swap(dirty_);
    for (NetworkIdentity* identity : replicating_) {
        if (!identity) continue;  // unspawned during the pass
        if (ReplicateOne(*identity, now, false)) {
            identity->queuedDirty_ = false;
        } else {
            // Some component's interval has not passed. The object keeps its queued flag and is
            // tried again in the next pass.
            dirty_.push_back(identity);
        }
    }
    replicating_.clear();
}

bool ServerObjects::HasRemoteObserver(const NetworkIdentity& identity) const {
    for (const NetworkConnectionToClient* connection : identity.observers_)
        if (!connection->isLocal()) return true;
    return false;
}

// Sends the dirty components whose interval has passed, or all dirty ones with force, and returns
// false if any still waits. After a forced call the object stays queued; unless it changes again,
// the next pass finds nothing to write and takes it off.
bool ServerObjects::ReplicateOne(NetworkIdentity& identity, double now, bool force) {
    const bool anyone = HasRemoteObserver(identity);
    bool waiting = false;
    payload_.Reset();
    for (NetworkBehaviour* behaviour : identity.behaviours()) {
        if (!behaviour->IsDirty()) continue;
        // With an interval of 0.1 and a last sync at 5.00, a change at 5.06 waits and goes out
        // with a pass at 5.12.
        if (!force && now - behaviour->lastSyncTime_ < behaviour->syncInterval) {
            waiting = true;
            continue;
        }
        // With no remote observer the marks are cleared without writing anything: whoever joins
        // later gets the full state.
        if (anyone) {
            component_.Reset();
            behaviour->OnSerialize(component_, false);
            payload_.WriteByte(behaviour->componentIndex());
            WriteSegment(payload_, component_.ToSpan());
        }
        behaviour->ClearAllDirtyBits();
        behaviour->lastSyncTime_ = now;
    }
    if (payload_.Position() > 0) {
        message_.Reset();
        if (WriteMessage(message_, EntityStateMsg{identity.netId_, payload_.ToSpan()}))
            SendChange(identity, message_.ToSpan());
    }
    return !waiting;
}

// Each send to an observer reads its connection, its stream and the end of
// its queue, three places in memory per observer, and with a thousand players
// a message has dozens of observers. Asking for them in stages ahead of the
// send lets the waits overlap (see NetworkServer::PrefetchConnection).
void ServerObjects::PrefetchObserver(const ObserverSet& observers, size_t i) const {
    // Observer 20 has its connection fetched at i = 4, its stream at 12 and its queue tail at 17.
    // The first few observers miss some or all of the stages.
    constexpr size_t kConnectionAhead = 16, kStreamAhead = 8, kTailAhead = 3;
    const auto first = observers.begin();
    const size_t count = observers.size();
    if (i + kConnectionAhead < count) server_.PrefetchConnection(*first[i + kConnectionAhead]);
    if (i + kStreamAhead < count) server_.PrefetchStream(*first[i + kStreamAhead]);
    if (i + kTailAhead < count) server_.PrefetchQueueTail(*first[i + kTailAhead]);
}

void ServerObjects::SendToObservers(NetworkIdentity& identity, std::span<const uint8_t> message,
                                    bool includeLocal) {
    NetworkServer::Outgoing outgoing(message);
    const ObserverSet& observers = identity.observers_;
    for (size_t i = 0; i < observers.size(); ++i) {
        PrefetchObserver(observers, i);
        NetworkConnectionToClient* connection = observers.begin()[i];
        // An rpc has to reach the host's client as well, whereas UnSpawn leaves the host out
        // because Release deals with its copy.
        if (includeLocal || !connection->isLocal()) server_.SendShared(*connection, outgoing);
    }
}

void ServerObjects::SendChange(NetworkIdentity& identity, std::span<const uint8_t> message) {
    NetworkServer::Outgoing outgoing(message);
    const ObserverSet& observers = identity.observers_;
    for (size_t i = 0; i < observers.size(); ++i) {
        PrefetchObserver(observers, i);
        NetworkConnectionToClient* connection = observers.begin()[i];
        if (connection->isLocal()) continue;
        // Once held back, always until its whole state goes: a change on top
        // of a state the client never got could be applied wrongly.
        if (!connection->heldBack_.empty() && connection->heldBack_.contains(&identity)) continue;
        // Near objects and the connection's own keep their changes flowing even while it is
        // behind.
        if (server_.IsBehind(*connection) && IsFar(identity, *connection)) {
            HoldBack(identity, *connection);
            continue;
        }
        server_.SendShared(*connection, outgoing);
    }
}

bool ServerObjects::IsFar(const NetworkIdentity& identity,
                          const NetworkConnectionToClient& connection) const {
    if (identity.owner_.get() == &connection) return false;
    const NetworkIdentity* player = connection.identity();
    // Without a player there is no place to measure from, so everything the connection does not
    // own counts as far.
    if (!player) return true;
    return math::Distance(identity.gameObject().transform().position(),
                          player->gameObject().transform().position()) > server_.nearWhileBehind;
}

void ServerObjects::HoldBack(NetworkIdentity& identity, NetworkConnectionToClient& connection) {
    // The first held object puts the connection on the list CatchUp walks. Further ones just join
    // heldBack_, so the warning is not repeated for each.
    if (connection.heldBack_.empty()) {
        behind_.push_back(&connection);
        server_.LogFor(connection, LogLevel::Warning,
                       connection.ToString() +
                           " is falling behind: changes of far objects wait until it catches up");
    }
    connection.heldBack_.insert(&identity);
}

// Sending the changes still owed to others may hold objects back from other
// connections, which then join behind_: the list is walked as a copy.
void ServerObjects::CatchUp() {
    if (behind_.empty()) return;
    std::vector<NetworkConnectionToClient*> behind;
    behind.swap(behind_);
    for (NetworkConnectionToClient* connection : behind) {
        // Held objects may have been hidden or unspawned since, which leaves nothing to send.
        if (connection->disconnected() || connection->heldBack_.empty()) {
            connection->heldBack_.clear();
            continue;
        }
        if (!server_.HasCaughtUp(*connection)) {
            behind_.push_back(connection);
            continue;
        }
        // A copy in net id order: the loop below erases from heldBack_, and the order of sending
        // does not depend on that container.
        std::vector<NetworkIdentity*> held(connection->heldBack_.begin(),
                                           connection->heldBack_.end());
        std::sort(held.begin(), held.end(), [](const NetworkIdentity* a, const NetworkIdentity* b) {
            return a->netId_ < b->netId_;
        });
        for (NetworkIdentity* identity : held) {
            // This compares the pointer without following it, so an object released earlier in the
            // loop is not touched.
            if (!connection->heldBack_.contains(identity)) continue;  // gone meanwhile
            // Changes still waiting go to the others first, as for a new observer.
            if (identity->queuedDirty_) ReplicateOne(*identity, world_.time(), true);
            // Erased after the forced changes above, so SendChange still skips this connection for
            // them; the spawn message already includes them.
            connection->heldBack_.erase(identity);
            SendSpawn(*identity, *connection);
        }
    }
}

void ServerObjects::ForgetHeldBack(NetworkConnectionToClient& connection) {
    connection.heldBack_.clear();
    // behind_ holds plain pointers, so a connection has to be taken out before it goes away.
    std::erase(behind_, &connection);
}

void ServerObjects::SendRpc(const NetworkBehaviour& behaviour, int32_t hash,
                            std::span<const uint8_t> arguments, bool ownerOnly) {
    NetworkIdentity& identity = *behaviour.netIdentity();
    message_.Reset();
    if (!WriteMessage(message_,
                      RpcMsg{identity.netId_, behaviour.componentIndex(), hash, arguments})) {
        world_.log().Error("Rpc on " + identity.gameObject().name() +
                           " cannot be written: " + message_.error());
        return;
    }
    // The host is included, since its client runs the rpc too.
    if (!ownerOnly) return SendToObservers(identity, message_.ToSpan(), true);
    NetworkConnectionToClient* owner = identity.owner_.get();
    // An owner that does not observe the object, for instance because it is not ready, gets no
    // call.
    if (owner && identity.observers_.Contains(owner)) owner->SendBytes(message_.ToSpan());
}

// Finds the call and checks its kind and the ownership before any argument is decoded. Ignored
// means the command was dropped; Malformed tells the caller that the connection is to be closed,
// which is not done here.
ServerObjects::CommandResult ServerObjects::RunCommand(NetworkConnectionToClient& connection,
                                                       const CommandMsg& message) {
    auto log = [&](const std::string& text) {
        server_.LogFor(connection, LogLevel::Warning, text);
    };
    NetworkIdentity* identity = Find(message.netId);
    if (!identity) {
        log("Command for unknown netId " + std::to_string(message.netId) + " from " +
            connection.ToString());
        return CommandResult::Ignored;
    }
    const auto& behaviours = identity->behaviours();
    // The index comes from the message, so it is checked against the component count before use.
    const RemoteCallBase* call =
        message.componentIndex < behaviours.size()
            ? behaviours[message.componentIndex]->FindRemoteCall(message.functionHash)
            : nullptr;
    // The kind is checked as well as the hash, or a client could run the body of an rpc on the
    // server.
    if (!call || call->kind() != RemoteCallKind::Command) {
        log("Command with unknown hash " + std::to_string(message.functionHash) + " on " +
            identity->gameObject().name() + " from " + connection.ToString());
        return CommandResult::Ignored;
    }
    if (identity->owner_.get() != &connection) {
        log("Command " + call->name() + " on " + identity->gameObject().name() +
            " refused: " + connection.ToString() + " does not own it");
        return CommandResult::Ignored;
    }
    NetworkReader reader(message.arguments);
    // Invoke decodes all arguments before it runs the body, so a malformed command has not run in
    // part.
    if (call->Invoke(reader)) return CommandResult::Ran;
    log("Closing " + connection.ToString() + ": the arguments of " + call->name() +
        " could not be read: " + reader.error());
    return CommandResult::Malformed;
}

void ServerObjects::UnSpawn(NetworkIdentity& identity) {
    // Makes a repeated call harmless: DestroyPlayerForConnection unspawns an object before
    // destroying it, and OnDestroyed comes here as well.
    if (identity.server_ != this) return;
    message_.Reset();
    // Sent before Release, which clears the observers and the net id that the message needs.
    if (WriteMessage(message_, ObjectDestroyMsg{identity.netId_}))
        SendToObservers(identity, message_.ToSpan(), false);
    Release(identity);
}

void ServerObjects::OnDestroyed(NetworkIdentity& identity) {
    UnSpawn(identity);
}

// Takes the object off the network on this side: the hooks, its observers,
// its owner and the host's copy.
void ServerObjects::Release(NetworkIdentity& identity) {
    // The hooks run first, while the object still has its net id, owner and observers.
    for (NetworkBehaviour* behaviour : identity.behaviours())
        behaviour->OnStopServer();
    if (identity.client_) identity.ReleaseClientCopy();
    for (NetworkConnectionToClient* connection : identity.observers_) {
        connection->observing_.erase(&identity);
        connection->heldBack_.erase(&identity);
    }
    identity.observers_.Clear();
    if (NetworkConnectionToClient* owner = identity.owner_.get()) {
        std::erase(owner->owned_, &identity);
        if (owner->identity() == &identity) owner->SetIdentity(nullptr);
    }
    // Let go after the last use of the plain owner pointer, as this may be the final reference to
    // the connection.
    identity.owner_.reset();
    if (identity.queuedDirty_) {
        std::erase(dirty_, &identity);
        // Replicate may be walking this list right now. Erasing would shift its entries, so the
        // place is set to null and skipped there.
        std::replace(replicating_.begin(), replicating_.end(), &identity,
                     static_cast<NetworkIdentity*>(nullptr));
    }
    identity.queuedDirty_ = false;
    // Needs the net id, so it comes before the id is zeroed.
    spawned_.erase(identity.netId_);
    identity.server_ = nullptr;
    identity.netId_ = 0;
}

// Walks the connection's own links rather than all spawned objects. It sends nothing and calls no
// visibility hooks.
void ServerObjects::ForgetConnection(NetworkConnectionToClient& connection) {
    for (NetworkIdentity* identity : connection.observing_)
        identity->observers_.Remove(&connection);
    connection.observing_.clear();
    ForgetHeldBack(connection);
}

void ServerObjects::Clear() {
    // A copy, because Release erases from spawned_.
    std::vector<NetworkIdentity*> all;
    for (auto& [netId, identity] : spawned_)
        all.push_back(identity);
    for (NetworkIdentity* identity : all) {
        Release(*identity);
        // Scene objects stay in the world, where SpawnSceneObjects can pick them up again. No
        // destroy messages are sent here.
        if (!identity->isSceneObject()) world_.Destroy(&identity->gameObject());
    }
    spawned_.clear();
    dirty_.clear();
    // Held objects are dropped along with the list, so no connection keeps pointers to objects
    // that are gone.
    for (NetworkConnectionToClient* connection : behind_)
        connection->heldBack_.clear();
    behind_.clear();
    // Numbering starts over, so an id from before may come to mean a different object.
    lastNetId_ = 0;
}

}  // namespace kestrow
