// Feeds arbitrary messages to a connected client as if its server sent them:
// spawns of any template or scene id, state and calls for any object, with any
// bytes. The client must refuse what it cannot use (a log line, closing the
// connection) and never crash. Server and client are two worlds of this
// process joined over loopback, as in the tests.
//
// Input: a sequence of messages, each a length byte and that many bytes. A
// message whose first byte is below 16 is completed into one of the layer's own
// messages (its id and, for object messages, the net id of a live copy).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/StableHash.h"
#include "platform/engine/World.h"
#include "platform/net/MessageId.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/SyncDictionary.h"
#include "platform/net/SyncList.h"
#include "platform/net/SyncVar.h"
#include "platform/net/messages/EntityStateMsg.h"
#include "platform/net/messages/ObjectDestroyMsg.h"
#include "platform/net/messages/ObjectHideMsg.h"
#include "platform/net/messages/RpcMsg.h"
#include "platform/net/messages/SpawnFinishedMsg.h"
#include "platform/net/messages/SpawnMsg.h"
#include "platform/net/messages/SpawnStartedMsg.h"

namespace kestrow {

class FuzzShade : public NetworkBehaviour {
    using Self = FuzzShade;

  public:
    void Flash(std::string text, Vector3 where) { last = static_cast<int32_t>(text.size()); }
    void Point(GameObject* at) { last = at ? 1 : 0; }

    SyncList<int32_t> slots{this};
    SyncDictionary<int32_t, double> cooldowns{this};
    SyncVar<int32_t> health{this, 100};
    SyncVar<std::string> label{this};
    SyncVar<GameObject*> target{this};
    ClientRpc<&Self::Flash> RpcFlash{this, "RpcFlash"};
    TargetRpc<&Self::Point> TargetPoint{this, "TargetPoint"};
    int32_t last = 0;
};

KESTROW_COMPONENT(FuzzShade) {
    type.Base<NetworkBehaviour>();
}

namespace {

void AddTemplates(World& world) {
    world.templates().Add(
        "Shade", {{"name", "Shade"},
                  {"components", {{{"type", "NetworkIdentity"}}, {{"type", "FuzzShade"}}}}});
    world.templates().Add("Plain", {{"name", "Plain"}});
}

struct Harness {
    World serverWorld{{.name = "fuzz-server"}};
    World clientWorld{{.name = "fuzz-client"}};
    NetworkServer& server = serverWorld.AddService<NetworkServer>(serverWorld);
    NetworkClient& client = clientWorld.AddService<NetworkClient>(clientWorld);

    Harness() {
        AddTemplates(serverWorld);
        AddTemplates(clientWorld);
        clientWorld.InstantiateDefinition(
            {{"name", "Altar"},
             {"components", {{{"type", "NetworkIdentity"}}, {{"type", "FuzzShade"}}}}});
        server.Listen(0);
    }
    void Step() {
        serverWorld.Step(0.02f);
        clientWorld.Step(0.02f);
    }
    // The server's side of a connected client, reconnecting after a refusal.
    NetworkConnectionToClient* Connection() {
        for (int i = 0; i < 200 && !(client.isConnected() && !server.connections().empty()); ++i) {
            if (!client.active()) client.Connect("127.0.0.1", server.port());
            Step();
        }
        return server.connections().empty() ? nullptr : server.connections().rbegin()->second.get();
    }
    uint32_t SomeNetId(uint8_t pick) const {
        const auto& spawned = client.objects().spawned();
        if (spawned.empty()) return pick;
        auto it = spawned.begin();
        std::advance(it, pick % spawned.size());
        return it->first;
    }
};

std::vector<uint8_t> Complete(std::span<const uint8_t> body, const Harness& harness) {
    static const uint16_t ids[] = {MessageId<SpawnMsg>(),         MessageId<EntityStateMsg>(),
                                   MessageId<RpcMsg>(),           MessageId<ObjectDestroyMsg>(),
                                   MessageId<ObjectHideMsg>(),    MessageId<SpawnStartedMsg>(),
                                   MessageId<SpawnFinishedMsg>(), MessageId<SpawnMsg>()};
    const uint8_t kind = body[0];
    const uint8_t pick = body.size() > 1 ? body[1] : 0;
    NetworkWriter writer;
    writer.WriteUInt16(ids[kind % 8]);
    switch (kind % 8) {
        case 0:  // a fresh object from a template
            writer.WritePackedUInt32(1000 + pick);
            writer.WriteBool(kind & 8);
            writer.WriteBool(kind & 8);
            writer.WritePackedUInt64(0);
            writer.WriteString(pick % 3 == 0 ? "Plain" : "Shade");
            break;
        case 7:  // a scene object, by a scene id that may or may not be real
            writer.WritePackedUInt32(2000 + pick);
            writer.WriteBool(false);
            writer.WriteBool(false);
            writer.WritePackedUInt64(pick % 2 ? pick : (uint64_t{0} | 1));
            writer.WriteString("");
            break;
        case 1:
        case 3:
        case 4:
            writer.WritePackedUInt32(harness.SomeNetId(pick));
            break;
        case 2:
            writer.WritePackedUInt32(harness.SomeNetId(pick));
            writer.WriteByte(0);
            writer.WriteInt32(GetStableHashCode(kind & 8 ? "RpcFlash" : "TargetPoint"));
            break;
        default:
            break;
    }
    writer.WriteBytes(body.subspan(std::min<size_t>(2, body.size())));
    return {writer.ToSpan().begin(), writer.ToSpan().end()};
}

}  // namespace
}  // namespace kestrow

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrow;
    static Harness harness;
    NetworkConnectionToClient* connection = harness.Connection();
    if (!connection) return 0;
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        const std::span<const uint8_t> message(data + at + 1, length);
        at += 1 + length;
        if (message.empty()) continue;
        if (message[0] < 16) {
            connection->SendBytes(Complete(message, harness));
        } else {
            connection->SendBytes(message);
        }
    }
    harness.Step();
    harness.Step();
    return 0;
}
