/*
 * Drives a TCP server and client transport over real loopback sockets. Callbacks append what the
 * server reports to one event list, and the tests count and read that list instead of calling back
 * into the transport. Nothing arrives unless someone polls and nothing queued leaves unless
 * someone flushes, so each wait is a bounded loop that does both until a condition holds. Raw
 * peers play the other end with hand-built bytes: a four-byte length, high byte first, then the
 * body. The later tests add a client transport and pump both ends in turn from the same thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/engine/Logger.h"
#include "platform/net/RawPeer.h"
#include "platform/net/TcpClientTransport.h"
#include "platform/net/TcpServerTransport.h"

using namespace kestrow;
using kestrow::testing::Frame;
using kestrow::testing::Header;
using kestrow::testing::RawPeer;
using Bytes = std::vector<uint8_t>;

namespace {

// Bounds waits by rounds, not by time: a condition that never comes true makes the wait return
// false, so the test fails instead of hanging.
constexpr int kPollCap = 2000;

struct Event {
    char kind;  // 'c' connected, 'd' data, 'x' disconnected
    int id;
    // Filled for 'd' events and left empty for the other two kinds.
    Bytes bytes;
};

// A listening server transport that records everything it reports.
struct ServerTransport : ::testing::Test {
    // Declared first because the capture and the server are built from it. Members are destroyed
    // in reverse order, so the log outlives both.
    Logger log{"transport"};
    LogCapture capture{log};
    TcpServerTransport server{TransportSettings::Server(), log};
    std::vector<Event> events;

    void SetUp() override {
        server.callbacks.onConnected = [this](int id) { events.push_back({'c', id, {}}); };
        server.callbacks.onData = [this](int id, std::span<const uint8_t> m) {
            // The span is copied into the event, so the tests can read the message long after the
            // callback has returned.
            events.push_back({'d', id, Bytes(m.begin(), m.end())});
        };
        server.callbacks.onDisconnected = [this](int id) { events.push_back({'x', id, {}}); };
        // Port 0 lets the system pick a free port, so runs do not collide on a fixed number. The
        // port really chosen is read back through port().
        ASSERT_TRUE(server.Start(0));
        ASSERT_NE(server.port(), 0);
    }

    // The condition is checked after a full round, so at least one Poll and one Flush run even if
    // it already holds. The wait stops at the first round that satisfies it, which the tests of
    // the per-update limit rely on.
    template <class Done>
    bool PollUntil(Done done) {
        for (int i = 0; i < kPollCap; ++i) {
            server.Poll();
            server.Flush();
            if (done()) return true;
        }
        return false;
    }
    size_t Count(char kind) const {
        size_t n = 0;
        for (auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }
    // Keeps arrival order but drops the connection ids, so it suits tests where one peer sends.
    std::vector<Bytes> Messages() const {
        std::vector<Bytes> out;
        for (auto& e : events)
            if (e.kind == 'd') out.push_back(e.bytes);
        return out;
    }
};

Bytes Repeat(size_t n, uint8_t value) {
    return Bytes(n, value);
}

}  // namespace

TEST_F(ServerTransport, NumbersConnectionsInTheOrderTheyArriveAndReportsThemBeforeTheirMessages) {
    RawPeer a(server.port());
    // Waiting here settles that the first peer gets id 1 before the others try to connect.
    ASSERT_TRUE(PollUntil([&] { return Count('c') == 1; }));
    RawPeer b(server.port());
    // Written before the server has been polled again, so the message may already be waiting when
    // the connection is accepted. The second event must still be 'c' for id 2, not the 'd'.
    ASSERT_TRUE(b.Write(Frame(Bytes{7})));
    RawPeer c(server.port());
    ASSERT_TRUE(PollUntil([&] { return Count('c') == 3 && Count('d') == 1; }));

    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0].id, 1);
    EXPECT_EQ(events[1].kind, 'c');
    EXPECT_EQ(events[1].id, 2);
    EXPECT_EQ(Messages()[0], Bytes{7});
    EXPECT_EQ(server.GetAddress(2), "127.0.0.1");
    EXPECT_EQ(server.connectionCount(), 3u);
}

TEST_F(ServerTransport, DeliversAMessageSplitAcrossReadsOnceItIsComplete) {
    RawPeer peer(server.port());
    // Ten bytes: four of header and six of body. The writes carry 2, then 5, then 3 of them, so
    // the second completes the header and brings three body bytes.
    const Bytes frame = Frame(Bytes{1, 2, 3, 4, 5, 6});
    // Cut inside the header, then inside the body.
    ASSERT_TRUE(peer.Write(std::span(frame).first(2)));
    ASSERT_TRUE(PollUntil([&] { return Count('c') == 1; }));
    // A fixed number of polls, because there is no event to wait for: the point is that a partial
    // frame produces none.
    for (int i = 0; i < 20; ++i)
        server.Poll();
    ASSERT_TRUE(peer.Write(std::span(frame).subspan(2, 5)));
    for (int i = 0; i < 20; ++i)
        server.Poll();
    EXPECT_EQ(Count('d'), 0u);
    ASSERT_TRUE(peer.Write(std::span(frame).subspan(7)));
    ASSERT_TRUE(PollUntil([&] { return Count('d') == 1; }));
    EXPECT_EQ(Messages()[0], (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST_F(ServerTransport, DeliversManyMessagesOfOneReadInOrder) {
    RawPeer peer(server.port());
    Bytes burst;
    // Message i is i copies of the value i, so a wrong boundary or a swapped order changes both
    // length and content. Sixty messages stay below the 100 that one update hands on.
    for (uint8_t i = 1; i <= 60; ++i) {
        const Bytes frame = Frame(Repeat(i, i));
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(peer.Write(burst));
    ASSERT_TRUE(PollUntil([&] { return Count('d') == 60; }));
    const auto messages = Messages();
    for (uint8_t i = 1; i <= 60; ++i)
        EXPECT_EQ(messages[i - 1], Repeat(i, i)) << int(i);
}

TEST_F(ServerTransport, HandsOnAtMostTheLimitPerConnectionPerUpdate) {
    RawPeer peer(server.port());
    Bytes burst;
    for (int i = 0; i < 250; ++i) {
        const Bytes frame = Frame(Bytes{static_cast<uint8_t>(i)});
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(peer.Write(burst));
    ASSERT_TRUE(PollUntil([&] { return Count('d') > 0; }));
    // The wait above ended at the first poll that delivered anything, so its count is that poll's
    // whole share. With 250 messages queued the shares are 100, 100 and 50.
    std::vector<size_t> perPoll = {Count('d')};
    // The cap of ten entries ends the loop if messages stop coming, and the comparison below then
    // fails.
    while (Count('d') < 250 && perPoll.size() < 10) {
        const size_t before = Count('d');
        server.Poll();
        perPoll.push_back(Count('d') - before);
    }
    EXPECT_EQ(perPoll, (std::vector<size_t>{100, 100, 50}));
    EXPECT_EQ(Messages()[249], Bytes{249});
}

TEST_F(ServerTransport, AcceptsAMessageOfExactlyTheMaximumSize) {
    RawPeer peer(server.port());
    // 16384 is the largest length allowed; the next test shows 16385 being refused.
    ASSERT_TRUE(peer.Write(Frame(Repeat(16384, 9))));
    ASSERT_TRUE(PollUntil([&] { return Count('d') == 1; }));
    EXPECT_EQ(Messages()[0].size(), 16384u);
    EXPECT_EQ(Count('x'), 0u);
}

TEST_F(ServerTransport, ClosesAConnectionWhoseHeaderIsOutsideOneToTheMaximum) {
    // Takes the first length above the maximum, the first two below the minimum, and both ends of
    // the signed 32-bit range.
    for (int32_t length : {16385, 0, -1, INT_MIN, INT_MAX}) {
        // Events and log are cleared each round so that the single 'x' and the warning belong to
        // this length and not to an earlier one.
        events.clear();
        capture.Clear();
        RawPeer peer(server.port());
        Bytes bytes = Header(length);
        bytes.resize(bytes.size() + 8, 0);  // body bytes must not be read as a message
        ASSERT_TRUE(peer.Write(bytes));
        ASSERT_TRUE(PollUntil([&] { return Count('x') == 1; })) << length;
        EXPECT_EQ(Count('d'), 0u) << length;
        // The id comes from the disconnect event, which is the last one recorded when the wait
        // ends. The two spaces before "from" are part of the logged text.
        const std::string expected =
            "[Server]: possible allocation attack with a header of: " + std::to_string(length) +
            " bytes  from connectionId: " + std::to_string(events.back().id) + " IP: 127.0.0.1";
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, expected)) << expected;
        Bytes rest;
        EXPECT_TRUE(PollUntil([&] { return !peer.ReadAvailable(rest); })) << "peer sees the close";
    }
}

TEST_F(ServerTransport, RefusesToSendAMessageOverTheLimitAndKeepsTheConnection) {
    RawPeer peer(server.port());
    ASSERT_TRUE(PollUntil([&] { return Count('c') == 1; }));
    // One byte over the limit costs the caller the message but not the connection: the next Send
    // to the same id succeeds.
    EXPECT_FALSE(server.Send(1, Repeat(16385, 1)));
    EXPECT_TRUE(
        capture.Contains(LogLevel::Error, "[Server] Send: message too big: 16385. Limit: 16384"));
    EXPECT_TRUE(server.Send(1, Bytes{5, 6}));
    server.Flush();
    Bytes received;
    ASSERT_TRUE(PollUntil([&] { return peer.ReadAvailable(received) && received.size() == 6; }));
    // Length 2, then the two body bytes. Nothing of the refused message came before them.
    EXPECT_EQ(received, (Bytes{0, 0, 0, 2, 5, 6}));
}

TEST_F(ServerTransport, ClosesAConnectionWhosePeerStopsReading) {
    // Room for sixteen framed messages of 16004 bytes, 256064 in all; a seventeenth would pass
    // 262144. The socket buffers take some first, so the refusal comes later than that.
    server.settings().maxPendingSendBytes = 256 * 1024;
    RawPeer peer(server.port());
    peer.SetReceiveBuffer(4096);
    ASSERT_TRUE(PollUntil([&] { return Count('c') == 1; }));
    const Bytes message = Repeat(16000, 3);
    bool refused = false;
    // Ends at the first refusal. The peer never reads, so the queue can only grow once the socket
    // buffers are full.
    for (int i = 0; i < 10000 && !refused; ++i) {
        refused = !server.Send(1, message);
        server.Flush();
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(capture.ContainsFragment(LogLevel::Warning,
                                         "[Server] Send: closing connectionId: 1 because"));
    EXPECT_TRUE(PollUntil([&] { return Count('x') == 1; }));
}

// Each connection alone may queue maxPendingSendBytes, but a crowd of slow
// readers together is held to the server's budget: once their queues pass it,
// those over their share are closed, so the server's memory does not grow with
// the number of slow readers times the per-connection bound.
TEST_F(ServerTransport, SlowReadersTogetherQueueNoMoreThanTheBudget) {
    constexpr size_t kBudget = 256 * 1024;
    constexpr int kPeers = 4;
    // Small socket buffers on both ends keep the kernel from absorbing much, so the bytes pile up
    // in the server's own queues.
    server.settings().socketBufferSize = 4096;
    // One connection's bound is four times the whole budget, so the budget is what closes a
    // connection here.
    server.settings().maxPendingSendBytes = 1024 * 1024;
    server.settings().maxTotalPendingSendBytes = kBudget;
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<RawPeer>(server.port()));
        peers.back()->SetReceiveBuffer(4096);
    }
    ASSERT_TRUE(PollUntil([&] { return Count('c') == kPeers; }));
    const Bytes message = Repeat(4000, 5);
    // Holds the highest total seen after a flush, and the total at the start of the round in which
    // a Send first failed. Zero in the second means no failure yet and keeps the loop going.
    size_t most = 0, totalAtFirstClose = 0;
    for (int round = 0; round < 5000 && !totalAtFirstClose; ++round) {
        const size_t before = server.totalPendingBytes();
        for (int id = 1; id <= kPeers; ++id)
            if (!server.Send(id, message) && !totalAtFirstClose) totalAtFirstClose = before;
        server.Flush();
        most = std::max(most, server.totalPendingBytes());
    }
    ASSERT_GT(totalAtFirstClose, 0u) << "the queues never filled";
    EXPECT_GT(totalAtFirstClose, kBudget) << "nobody goes while the budget holds";
    // A round that starts within the budget can add one framed message per peer, 4 * 4004 = 16016
    // bytes. The bound allows 4 * 4008 = 16032, so the total may overshoot by one round and no
    // more.
    EXPECT_LT(most, kBudget + kPeers * (message.size() + 8));
    EXPECT_TRUE(capture.ContainsFragment(LogLevel::Warning, "because its send buffer is full"));
}

// With threads writing the queues, every connection still gets exactly its
// own messages and the shared ones, in the order they were queued.
TEST_F(ServerTransport, FlushWorkersWriteEveryConnectionsQueueWholeAndInOrder) {
    constexpr int kPeers = 100;
    server.SetFlushWorkers(3);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < kPeers; ++i)
        peers.push_back(std::make_unique<RawPeer>(server.port()));
    ASSERT_TRUE(PollUntil([&] { return Count('c') == kPeers; }));
    std::vector<Bytes> expected(kPeers);
    for (int frame = 0; frame < 3; ++frame) {
        const Bytes everyone = Repeat(300, static_cast<uint8_t>(frame));
        // Shared once per frame and queued on all hundred connections. SendShared takes a slot,
        // not an id, hence the SlotOf lookup.
        const TcpServerTransport::Shared shared = server.Share(everyone);
        for (int id = 1; id <= kPeers; ++id) {
            // The length equals the id, so bytes written to the wrong connection show up as a
            // mismatch. The values 100 to 102 keep these apart from the shared 0 to 2.
            const Bytes own = Repeat(static_cast<size_t>(id), static_cast<uint8_t>(100 + frame));
            ASSERT_TRUE(server.Send(id, own));
            ASSERT_TRUE(server.SendShared(server.SlotOf(id), shared));
            for (const Bytes& message : {own, everyone}) {
                const Bytes framed = Frame(message);
                expected[static_cast<size_t>(id - 1)].insert(
                    expected[static_cast<size_t>(id - 1)].end(), framed.begin(), framed.end());
            }
        }
        server.Flush();
    }
    for (size_t i = 0; i < peers.size(); ++i) {
        Bytes got;
        // ReadAvailable adds to what was read before. The server is neither polled nor flushed
        // here, so the bytes have to come from the three flushes above.
        for (int tries = 0; tries < kPollCap && got.size() < expected[i].size(); ++tries)
            ASSERT_TRUE(peers[i]->ReadAvailable(got));
        EXPECT_EQ(got, expected[i]) << "peer " << i + 1;
    }
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
}

TEST_F(ServerTransport, ReportsAPeerThatHangsUpAndADisconnectWeAskedFor) {
    RawPeer leaving(server.port());
    RawPeer kicked(server.port());
    ASSERT_TRUE(PollUntil([&] { return Count('c') == 2; }));
    leaving.Close();
    ASSERT_TRUE(PollUntil([&] { return Count('x') == 1; }));
    EXPECT_EQ(events.back().id, 1);
    server.Disconnect(2);
    // The id stops accepting messages as soon as Disconnect returns, whether or not the 'x' has
    // been recorded yet.
    EXPECT_FALSE(server.Send(2, Bytes{1}));
    ASSERT_TRUE(PollUntil([&] { return Count('x') == 2; }));
    EXPECT_EQ(events.back().id, 2);
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(ServerTransport, ListeningOnAPortInUseFailsWithAnError) {
    // Uses the same log as the first server, so the capture sees its error.
    TcpServerTransport second(TransportSettings::Server(), log);
    EXPECT_FALSE(second.Start(server.port()));
    EXPECT_TRUE(capture.ContainsFragment(
        LogLevel::Error, "[Server] cannot listen on port " + std::to_string(server.port())));
}

// The client side, against the server transport above.
struct ClientTransport : ServerTransport {
    TcpClientTransport client{TransportSettings::Client(), log};
    std::vector<Bytes> received;
    int connects = 0;
    int losses = 0;

    void SetUp() override {
        // The override replaces the base set-up, so it has to call it: without this no server
        // would be listening.
        ServerTransport::SetUp();
        client.callbacks.onConnected = [this] { ++connects; };
        client.callbacks.onData = [this](std::span<const uint8_t> m) {
            received.emplace_back(m.begin(), m.end());
        };
        client.callbacks.onDisconnected = [this] { ++losses; };
    }
    // Both ends run in this one thread, so each round serves the client and then the server.
    // Polling just one would leave the other's half of the exchange undone.
    template <class Done>
    bool PumpUntil(Done done) {
        for (int i = 0; i < kPollCap; ++i) {
            client.Poll();
            client.Flush();
            server.Poll();
            server.Flush();
            if (done()) return true;
        }
        return false;
    }
};

TEST_F(ClientTransport, ExchangesMessagesBothWaysGatheredIntoFrames) {
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    // Waits for both sides, because the client can see its connection before the server has
    // accepted it, and the server's Send needs id 1 to exist.
    ASSERT_TRUE(PumpUntil([&] { return connects == 1 && Count('c') == 1; }));
    for (uint8_t i = 0; i < 3; ++i)
        ASSERT_TRUE(client.Send(Bytes{i, i}));
    ASSERT_TRUE(server.Send(1, Bytes{42}));
    ASSERT_TRUE(PumpUntil([&] { return Count('d') == 3 && received.size() == 1; }));
    EXPECT_EQ(Messages()[2], (Bytes{2, 2}));
    EXPECT_EQ(received[0], Bytes{42});
    EXPECT_FALSE(client.Send(Repeat(16385, 1)));
    EXPECT_TRUE(
        capture.Contains(LogLevel::Error, "[Client] Send: message too big: 16385. Limit: 16384"));
    EXPECT_TRUE(client.connected());
}

TEST_F(ClientTransport, HandsOnAtMostItsOwnLimitPerUpdate) {
    ASSERT_TRUE(client.Connect("localhost", server.port()));
    ASSERT_TRUE(PumpUntil([&] { return connects == 1 && Count('c') == 1; }));
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE(server.Send(1, Bytes{1}));
    server.Flush();
    ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }));
    // The pump stops after the round with the first delivery, so this is the share of a single
    // client poll: 1000, against 100 on the server. The next poll brings the remaining 500.
    EXPECT_EQ(received.size(), 1000u);
    client.Poll();
    EXPECT_EQ(received.size(), 1500u);
}

TEST_F(ClientTransport, ClosesOnAnOversizedHeaderFromTheServer) {
    // The server's sender refuses oversized messages, so give the client a
    // smaller limit than the server's and send it one byte more.
    client.settings().maxMessageSize = 100;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(PumpUntil([&] { return connects == 1 && Count('c') == 1; }));
    ASSERT_TRUE(server.Send(1, Repeat(101, 0)));
    ASSERT_TRUE(PumpUntil([&] { return losses == 1; }));
    EXPECT_TRUE(capture.Contains(
        LogLevel::Warning, "[Client] possible allocation attack with a header of: 101 bytes."));
    EXPECT_FALSE(client.connected());
    EXPECT_TRUE(received.empty());
}

TEST_F(ClientTransport, ReportsAFailedConnectAndALostConnectionButNotItsOwnDisconnect) {
    // Saved before Stop, so the connect below aims at a port where this server no longer listens.
    const uint16_t port = server.port();
    server.Stop();
    // Connect succeeds in starting the attempt. Its failure arrives later as a disconnect, without
    // a connect before it.
    ASSERT_TRUE(client.Connect("127.0.0.1", port));
    ASSERT_TRUE(PumpUntil([&] { return losses == 1; }));
    EXPECT_EQ(connects, 0);
    EXPECT_TRUE(
        capture.ContainsFragment(LogLevel::Warning, "[Client] cannot connect to 127.0.0.1:"));

    ASSERT_TRUE(server.Start(0));
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(PumpUntil([&] { return connects == 1 && Count('c') == 1; }));
    server.Disconnect(1);
    ASSERT_TRUE(PumpUntil([&] { return losses == 2; }));

    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(PumpUntil([&] { return connects == 2; }));
    client.Disconnect();
    EXPECT_FALSE(client.connected());
    // These rounds let the server notice the client leaving, its second 'x' after the kick, and
    // give an unwanted loss report the chance to show up.
    PumpUntil([&] { return Count('x') == 2; });
    EXPECT_EQ(losses, 2);
}
