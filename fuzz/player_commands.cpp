// Feeds arbitrary arguments to every server command of the shipped player
// class (movement, look, inventory, hotbar, ...), as the owning client could
// send them: each command must decode what it can, re-check the rest and
// never crash the server, whatever the bytes. The player stands on a floor in
// a physics world, so movement replays really run.
//
// Input: a sequence of calls, each a length byte, a byte choosing the command
// and that many bytes of arguments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/World.h"
#include "platform/net/LocalPipe.h"
#include "platform/net/MessageId.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/net/RemoteCallBase.h"
#include "platform/net/messages/CommandMsg.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrow {
namespace {

struct Command {
    uint8_t componentIndex;
    int32_t hash;
};

struct Harness {
    World world{{.name = "fuzz-server"}};
    NetworkServer& server = world.AddService<NetworkServer>(world);
    std::shared_ptr<LocalPipe> pipe;
    uint32_t playerId = 0;
    std::vector<Command> commands;

    Harness() {
        PhysicsWorld::Of(world);
        GameObject* floor = world.CreateObject("Floor");
        floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
        floor->transform().SetPosition({0, -0.5f, 0});
        server.Listen(0);
    }

    // A fresh connection with its own player whenever the last one was closed.
    void Connect() {
        if (server.localConnection()) return;
        pipe = std::make_shared<LocalPipe>(1 << 20);
        NetworkConnectionToClient* connection = server.ConnectLocalClient(pipe);
        GameObject* player = world.Instantiate("Survivor", {0, 0.1f, 0});
        if (!player) return;
        server.AddPlayerForConnection(*connection, *player);
        auto* identity = player->GetComponent<NetworkIdentity>();
        playerId = identity->netId();
        commands.clear();
        for (NetworkBehaviour* behaviour : identity->behaviours())
            for (const RemoteCallBase* call : behaviour->remoteCalls())
                if (call->kind() == RemoteCallKind::Command)
                    commands.push_back({behaviour->componentIndex(), call->hash()});
    }

    std::vector<uint8_t> Call(uint8_t choice, std::span<const uint8_t> arguments) const {
        const Command& command = commands[choice % commands.size()];
        NetworkWriter writer;
        writer.WriteUInt16(MessageId<CommandMsg>());
        writer.WritePackedUInt32(playerId);
        writer.WriteByte(command.componentIndex);
        writer.WriteInt32(command.hash);
        writer.WriteBytes(arguments);
        return {writer.ToSpan().begin(), writer.ToSpan().end()};
    }
};

}  // namespace
}  // namespace kestrow

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrow;
    static Harness harness;
    harness.Connect();
    if (harness.commands.empty()) return 0;
    std::shared_ptr<LocalPipe> pipe = harness.pipe;
    size_t at = 0;
    while (at + 1 < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 2);
        const uint8_t choice = data[at + 1];
        pipe->Push(LocalPipe::Direction::ToServer,
                   harness.Call(choice, std::span<const uint8_t>(data + at + 2, length)));
        at += 2 + length;
    }
    harness.world.Step(0.02f);
    pipe->Drain(LocalPipe::Direction::ToClient, [](std::span<const uint8_t>) {});
    return 0;
}
