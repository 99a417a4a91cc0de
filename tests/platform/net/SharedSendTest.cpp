// A message for many connections is framed once and every connection's write
// takes it from the frame's shared buffer. What each peer receives must be
// exactly what it would get had every message been framed for it alone: the
// same bytes, in the order they were sent, also when the kernel takes only
// part of a frame's queue and the rest waits for later flushes.
#include <gtest/gtest.h>

#include <vector>

#include "NetTestSession.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Logger.h"
#include "platform/net/MessageFrame.h"
#include "platform/net/RawPeer.h"
#include "platform/net/RemoteCallBase.h"
#include "platform/net/TcpServerTransport.h"
#include "platform/net/messages/ByteSegment.h"
#include "platform/net/messages/EntityStateMsg.h"
#include "platform/net/messages/ReadyMsg.h"
#include "platform/net/messages/RpcMsg.h"

using namespace kestrow;
using namespace kestrow::testing;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kPollCap = 4000;

Bytes Framed(const Bytes& message) {
    Bytes out;
    EXPECT_TRUE(FrameMessage(message, out));
    return out;
}

template <NetworkMessageType M>
Bytes Written(const M& message) {
    NetworkWriter writer;
    EXPECT_TRUE(WriteMessage(writer, message));
    auto span = writer.ToSpan();
    return {span.begin(), span.end()};
}

Bytes Repeat(size_t n, uint8_t value) {
    return Bytes(n, value);
}

struct SharedTransport : ::testing::Test {
    Logger log{"transport"};
    LogCapture capture{log};
    TcpServerTransport server{TransportSettings::Server(), log};
    int connected = 0;

    void SetUp() override {
        server.callbacks.onConnected = [this](int) { ++connected; };
        ASSERT_TRUE(server.Start(0));
    }
    template <class Done>
    bool PollUntil(Done done, int cap = kPollCap) {
        for (int i = 0; i < cap; ++i) {
            server.Poll();
            server.Flush();
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace

// Shared and single messages interleaved, for several peers: each peer's stream
// is the concatenation of its own messages framed one by one.
TEST_F(SharedTransport, EachPeerReceivesItsMessagesFramedAsIfSentAlone) {
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 3; ++i)
        peers.push_back(std::make_unique<RawPeer>(server.port()));
    ASSERT_TRUE(PollUntil([&] { return connected == 3; }));
    struct Step {
        Bytes message;
        std::vector<int> to;  // peers (connection id - 1); more than one: shared
    };
    const std::vector<Step> frame = {
        {{1, 2, 3}, {0, 1, 2}}, {{9}, {1}}, {Repeat(300, 7), {0, 2}},
        {{4, 4}, {2, 1, 0}},    {{5}, {0}},
    };
    std::vector<Bytes> expected(peers.size());
    for (const Step& step : frame) {
        if (step.to.size() == 1) {
            ASSERT_TRUE(server.Send(step.to[0] + 1, step.message));
        } else {
            const auto shared = server.Share(step.message);
            ASSERT_TRUE(shared);
            EXPECT_EQ(Bytes(server.Message(shared).begin(), server.Message(shared).end()),
                      step.message);
            for (int peer : step.to)
                ASSERT_TRUE(server.SendShared(server.SlotOf(peer + 1), shared));
        }
        for (int peer : step.to) {
            const Bytes framed = Framed(step.message);
            expected[static_cast<size_t>(peer)].insert(expected[static_cast<size_t>(peer)].end(),
                                                       framed.begin(), framed.end());
        }
    }
    server.Flush();
    std::vector<Bytes> received(peers.size());
    ASSERT_TRUE(PollUntil([&] {
        bool all = true;
        for (size_t i = 0; i < peers.size(); ++i) {
            peers[i]->ReadAvailable(received[i]);
            all = all && received[i].size() >= expected[i].size();
        }
        return all;
    }));
    for (size_t i = 0; i < peers.size(); ++i)
        EXPECT_EQ(received[i], expected[i]) << "peer " << i;
}

// A peer with a small receive buffer takes a frame's queue in pieces: the part
// the kernel refused must survive the shared buffer being emptied, and later
// frames queue behind it.
TEST_F(SharedTransport, APartlyWrittenQueueKeepsItsOrderAcrossFlushes) {
    server.settings().socketBufferSize = 4096;  // the kernel soon takes no more
    RawPeer slow(server.port());
    ASSERT_TRUE(PollUntil([&] { return connected == 1; }));
    Bytes expected;
    for (uint8_t round = 0; round < 40; ++round) {
        for (uint8_t i = 0; i < 8; ++i) {
            const Bytes message = Repeat(1000 + round * 8 + i, static_cast<uint8_t>(round + i));
            const auto shared = server.Share(message);
            ASSERT_TRUE(server.SendShared(server.SlotOf(1), shared));
            const Bytes framed = Framed(message);
            expected.insert(expected.end(), framed.begin(), framed.end());
        }
        server.Flush();
    }
    EXPECT_GT(server.PendingBytes(server.SlotOf(1)), 0u) << "some of it waits";
    Bytes received;
    ASSERT_TRUE(PollUntil(
        [&] {
            slow.ReadAvailable(received);
            return received.size() >= expected.size();
        },
        100 * kPollCap))
        << received.size() << " of " << expected.size();
    EXPECT_EQ(received, expected);
}

TEST_F(SharedTransport, RefusesATooBigSharedMessageAndSendsToTheRightSlotAfterReuse) {
    auto first = std::make_unique<RawPeer>(server.port());
    ASSERT_TRUE(PollUntil([&] { return connected == 1; }));
    EXPECT_FALSE(server.Share(Repeat(16385, 1)));
    EXPECT_TRUE(
        capture.Contains(LogLevel::Error, "[Server] Send: message too big: 16385. Limit: 16384"));
    const int slot = server.SlotOf(1);
    first->Close();
    ASSERT_TRUE(PollUntil([&] { return server.connectionCount() == 0; }));
    EXPECT_EQ(server.SlotOf(1), TcpServerTransport::kNoSlot);
    RawPeer second(server.port());
    ASSERT_TRUE(PollUntil([&] { return connected == 2; }));
    EXPECT_EQ(server.SlotOf(2), slot) << "the slot is taken again";
    EXPECT_FALSE(server.Send(1, Bytes{1})) << "the old id reaches nobody";
    ASSERT_TRUE(server.Send(2, Bytes{6}));
    server.Flush();
    Bytes received;
    ASSERT_TRUE(PollUntil([&] { return second.ReadAvailable(received) && received.size() == 5; }));
    EXPECT_EQ(received, (Bytes{0, 0, 0, 1, 6}));
}

// Through the whole server: a frame with a remote call and a state change of an
// object that three connections observe. Every one receives the same bytes, and
// they are the messages framed one by one.
TEST(SharedReplication, EveryObserverReceivesTheSameBytesAsFramedAlone) {
    LoggedWorld side = MakeWorld("server");
    World& world = *side.world;
    NetworkServer& server = world.AddService<NetworkServer>(world);
    ASSERT_TRUE(server.Listen(0));
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<RawPeer>(server.port()));
        ASSERT_TRUE(peers.back()->Write(Framed(Written(ReadyMsg{}))));
    }
    for (int i = 0; i < kPollCap && server.connections().size() < 3; ++i)
        world.Step(kFrame);
    for (int i = 0; i < 10; ++i)
        world.Step(kFrame);
    GameObject* object = world.Instantiate("Creature");
    ASSERT_TRUE(server.Spawn(*object));
    auto& creature = *object->GetComponent<NetTestCreature>();
    ASSERT_EQ(creature.netIdentity()->observers().size(), 3u);
    world.Step(kFrame);
    std::vector<Bytes> received(peers.size());
    for (int i = 0; i < 50; ++i)
        for (size_t p = 0; p < peers.size(); ++p)
            peers[p]->ReadAvailable(received[p]);  // the spawn and what came before
    for (Bytes& bytes : received)
        bytes.clear();

    creature.RpcShout("hello");
    creature.health = 7;
    NetworkWriter arguments;
    arguments.WriteString("hello");
    NetworkWriter state;
    creature.OnSerialize(state, false);
    const uint32_t netId = creature.netId();
    world.Step(kFrame);

    NetworkWriter payload;
    payload.WriteByte(creature.componentIndex());
    WriteSegment(payload, state.ToSpan());
    Bytes expected = Framed(Written(RpcMsg{netId, creature.componentIndex(),
                                           GetStableHashCode("RpcShout"), arguments.ToSpan()}));
    const Bytes change = Framed(Written(EntityStateMsg{netId, payload.ToSpan()}));
    expected.insert(expected.end(), change.begin(), change.end());
    for (int i = 0; i < kPollCap; ++i) {
        bool all = true;
        for (size_t p = 0; p < peers.size(); ++p) {
            peers[p]->ReadAvailable(received[p]);
            all = all && received[p].size() >= expected.size();
        }
        if (all) break;
    }
    for (size_t p = 0; p < peers.size(); ++p)
        EXPECT_EQ(received[p], expected) << "peer " << p;
}
