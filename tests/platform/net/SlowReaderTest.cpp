// A client whose socket stops taking what the server queues must not make the
// server's memory grow: the changes of objects far from it wait first, and at
// the queue's limit the connection is closed with a log line. A client that
// catches up gets the whole state of what waited, so its copies are right again.
#include <gtest/gtest.h>

#include <string>

#include "NetTestSession.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

constexpr size_t kLimit = 64 * 1024;

// One client with a player at the origin, one creature near it and one far away.
struct SlowReader : ::testing::Test {
    NetTestSession session{1};
    GameObject* player = nullptr;
    NetTestCreature* near = nullptr;
    NetTestCreature* far = nullptr;
    int change = 0;

    void SetUp() override {
        session.server->settings().maxPendingSendBytes = kLimit;
        session.server->settings().socketBufferSize = 4096;  // the kernel soon takes no more
        session.clients[0]->settings().socketBufferSize = 4096;
        ASSERT_TRUE(session.StartAll());
        player = session.serverWorld().Instantiate("Creature");
        ASSERT_TRUE(session.server->AddPlayerForConnection(connection(), *player));
        near = Place({3, 0, 0});
        far = Place({100, 0, 0});
        ASSERT_NE(session.AwaitOnClient(0, far->netId()), nullptr);
        ASSERT_NE(session.AwaitOnClient(0, near->netId()), nullptr);
    }
    // Kept: the server forgets it once it is closed.
    std::shared_ptr<NetworkConnectionToClient> kept;
    NetworkConnectionToClient& connection() {
        if (!kept) kept = session.connectionOf(0).shared_from_this();
        return *kept;
    }
    NetTestCreature* Place(Vector3 at) {
        GameObject* object = session.SpawnOnServer("Creature");
        object->transform().SetPosition(at);
        return object->GetComponent<NetTestCreature>();
    }
    // A frame of the server alone: the client reads nothing meanwhile.
    void StallFrame() {
        ++change;
        const std::string text(1500, static_cast<char>('a' + change % 26));
        near->label = text;
        far->label = text + std::to_string(change);
        player->GetComponent<NetTestCreature>()->health = change;
        session.serverWorld().Step(kFrame);
    }
};

}  // namespace

TEST_F(SlowReader, FarChangesWaitFirstThenTheConnectionIsClosedWithALogLine) {
    bool heldFar = false;
    for (int i = 0; i < 2000 && !connection().disconnected(); ++i) {
        StallFrame();
        if (connection().disconnected()) break;
        EXPECT_LE(session.server->PendingBytes(connection()), kLimit) << "frame " << i;
        const auto& held = connection().heldBack();
        if (held.contains(far->netIdentity())) heldFar = true;
        EXPECT_FALSE(held.contains(near->netIdentity())) << "frame " << i;
        EXPECT_FALSE(held.contains(player->GetComponent<NetworkIdentity>())) << "frame " << i;
    }
    EXPECT_TRUE(heldFar);
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Warning,
        "connection(1) is falling behind: changes of far objects wait until it catches up"));
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Warning,
        "[Server] Send: closing connectionId: 1 because its send buffer is full"));
    EXPECT_TRUE(session.StepUntil([&] { return session.server->connections().empty(); }));
}

TEST_F(SlowReader, AClientThatCatchesUpGetsTheWholeStateOfWhatWaited) {
    for (int i = 0; i < 2000 && !connection().heldBack().contains(far->netIdentity()); ++i)
        StallFrame();
    ASSERT_TRUE(connection().heldBack().contains(far->netIdentity()));
    ASSERT_FALSE(connection().disconnected());
    const std::string last = far->label.get();
    const uint32_t farId = far->netId();
    ASSERT_TRUE(session.StepUntil([&] {
        NetTestCreature* copy = session.OnClient(0, farId);
        return connection().heldBack().empty() && copy && copy->label.get() == last;
    }));
    // And its changes flow again.
    far->label = "after";
    EXPECT_TRUE(
        session.StepUntil([&] { return session.OnClient(0, farId)->label.get() == "after"; }));
    EXPECT_FALSE(connection().disconnected());
}
