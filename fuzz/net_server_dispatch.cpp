// Feeds arbitrary messages to a running server as if a client sent them: the
// server must refuse what it cannot use (a log line, closing that connection)
// and never crash, whatever the bytes. The connection is a host's in-memory one
// (the same dispatch as TCP, without the sockets); it owns a spawned player
// with server commands, so command decoding is reached too.
//
// Input: a sequence of messages, each a length byte and that many bytes. A
// message whose first byte is below 8 is completed into one of the layer's own
// messages (the id, and for commands the player's net id and a real hash).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/StableHash.h"
#include "platform/engine/World.h"
#include "platform/net/LocalPipe.h"
#include "platform/net/MessageId.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/SyncList.h"
#include "platform/net/SyncVar.h"
#include "platform/net/messages/AddPlayerMsg.h"
#include "platform/net/messages/CommandMsg.h"
#include "platform/net/messages/PingMsg.h"
#include "platform/net/messages/ReadyMsg.h"

namespace kestrow {

class FuzzPawn : public NetworkBehaviour {
    using Self = FuzzPawn;

  public:
    void Use(int32_t slot, Vector3 aim) { last = aim.x > 0 ? slot : 0; }
    void Rename(std::string name) { label = name; }
    void Craft(std::vector<int32_t> indices) { last = static_cast<int32_t>(indices.size()); }
    void Follow(GameObject* target) { last = target ? 1 : 0; }

    SyncList<int32_t> slots{this};
    SyncVar<int32_t> health{this, 100};
    SyncVar<std::string> label{this};
    Command<&Self::Use> CmdUse{this, "CmdUse"};
    Command<&Self::Rename> CmdRename{this, "CmdRename"};
    Command<&Self::Craft> CmdCraft{this, "CmdCraft"};
    Command<&Self::Follow> CmdFollow{this, "CmdFollow"};
    int32_t last = 0;
};

KESTROW_COMPONENT(FuzzPawn) {
    type.Base<NetworkBehaviour>();
}

namespace {

struct Harness {
    World world{{.name = "fuzz-server"}};
    NetworkServer& server = world.AddService<NetworkServer>(world);
    std::shared_ptr<LocalPipe> pipe;
    uint32_t playerId = 0;

    Harness() {
        world.templates().Add(
            "Pawn", {{"name", "Pawn"},
                     {"components", {{{"type", "NetworkIdentity"}}, {{"type", "FuzzPawn"}}}}});
        server.Listen(0);
    }

    // A fresh connection with its own player whenever the last one was closed.
    NetworkConnectionToClient& Connection() {
        if (!server.localConnection()) {
            pipe = std::make_shared<LocalPipe>(1 << 20);
            NetworkConnectionToClient* connection = server.ConnectLocalClient(pipe);
            GameObject* pawn = world.Instantiate("Pawn");
            server.AddPlayerForConnection(*connection, *pawn);
            playerId = pawn->GetComponent<NetworkIdentity>()->netId();
        }
        return *server.localConnection();
    }
};

std::vector<uint8_t> Complete(std::span<const uint8_t> body, uint32_t playerId) {
    static const uint16_t ids[] = {MessageId<ReadyMsg>(), MessageId<AddPlayerMsg>(),
                                   MessageId<PingMsg>(), MessageId<CommandMsg>()};
    static const char* const calls[] = {"CmdUse", "CmdRename", "CmdCraft", "CmdFollow"};
    NetworkWriter writer;
    const uint8_t kind = body[0];
    writer.WriteUInt16(ids[kind % 4]);
    if (kind % 4 == 3) {
        writer.WritePackedUInt32(kind < 4 ? playerId : body.size());
        writer.WriteByte(0);
        writer.WriteInt32(GetStableHashCode(calls[(kind / 4) % 4]));
    }
    writer.WriteBytes(body.subspan(1));
    return {writer.ToSpan().begin(), writer.ToSpan().end()};
}

}  // namespace
}  // namespace kestrow

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrow;
    static Harness harness;
    harness.Connection();
    std::shared_ptr<LocalPipe> pipe = harness.pipe;
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        const std::span<const uint8_t> message(data + at + 1, length);
        at += 1 + length;
        if (!message.empty() && message[0] < 8) {
            pipe->Push(LocalPipe::Direction::ToServer, Complete(message, harness.playerId));
        } else {
            pipe->Push(LocalPipe::Direction::ToServer, message);
        }
    }
    harness.world.Step(0.02f);
    pipe->Drain(LocalPipe::Direction::ToClient, [](std::span<const uint8_t>) {});
    return 0;
}
