/*
 * Brackets a remote call on the sending side: BeginCall checks that the call may be made here and
 * hands out an emptied writer, the caller encodes the arguments into it, and EndCall sends them
 * with the hash. Commands go through the client service, both rpc kinds through the server's
 * objects.
 */
#include "platform/net/RemoteCallBase.h"

#include "platform/engine/StableHash.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"

namespace kestrow {

RemoteCallBase::RemoteCallBase(NetworkBehaviour* owner, std::string_view name, RemoteCallKind kind)
    : owner_(*owner), name_(name), hash_(GetStableHashCode(name)), kind_(kind) {
    // The derived part is not built yet at this point, so registering may read the name, hash and
    // kind but must not call Invoke.
    owner->RegisterRemoteCall(*this);
}

NetworkWriter* RemoteCallBase::BeginCall() const {
    World& world = owner_.world();
    // Built only for a warning: a call that goes out allocates nothing.
    auto where = [&] { return name_ + " on " + owner_.gameObject().name(); };
    if (kind_ == RemoteCallKind::Command) {
        NetworkClient* client = world.service<NetworkClient>();
        if (!client || !client->isConnected() || !owner_.isClient()) {
            world.log().Warning("Command " + where() + " is client-only: the object is not " +
                                "spawned on a connected client");
            return nullptr;
        }
        if (!owner_.isOwned()) {
            world.log().Warning("Command " + where() + " refused: this client does not own it");
            return nullptr;
        }
        // The writer belongs to the client and not to this call, so a command has to reach EndCall
        // before another begins, or its arguments are wiped.
        client->argumentWriter().Reset();
        return &client->argumentWriter();
    }
    NetworkServer* server = world.service<NetworkServer>();
    if (!server || !server->active() || !owner_.isServer()) {
        world.log().Warning("Rpc " + where() + " is server-only: the object is not spawned on " +
                            "a running server");
        return nullptr;
    }
    // Without an owner there is nobody to receive the call, so it stops before any argument is
    // encoded.
    if (kind_ == RemoteCallKind::TargetRpc && !owner_.connectionToClient()) {
        world.log().Warning("TargetRpc " + where() + " refused: the object has no owner");
        return nullptr;
    }
    server->objects().argumentWriter().Reset();
    return &server->objects().argumentWriter();
}

void RemoteCallBase::EndCall(NetworkWriter& arguments) const {
    World& world = owner_.world();
    // Failed argument writes surface here, since the writer keeps its first error while the
    // remaining arguments are encoded.
    if (!arguments.ok()) {
        world.log().Error(name_ + " on " + owner_.gameObject().name() +
                          ": the arguments cannot be written: " + arguments.error());
        return;
    }
    if (kind_ == RemoteCallKind::Command) {
        world.service<NetworkClient>()->SendCommand(owner_, hash_, arguments.ToSpan());
        return;
    }
    // The last argument narrows the audience from the observers to the owner.
    world.service<NetworkServer>()->objects().SendRpc(owner_, hash_, arguments.ToSpan(),
                                                      kind_ == RemoteCallKind::TargetRpc);
}

}  // namespace kestrow
