/*
 * Checks how typed messages travel between server and client and what bad input costs. Ordinary
 * clients send through the session, while a raw peer writes framed bytes of its own to produce
 * input that a real client would not send. The rule under test is that an unknown message id is
 * only logged, whereas a message that cannot be decoded, comes before authentication or makes its
 * handler throw closes that one connection. Handlers record what they hear, and the log captures
 * show the reason for each refusal.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "NetTestSession.h"
#include "RawPeer.h"

using namespace kestrow;
using namespace kestrow::testing;
using Bytes = std::vector<uint8_t>;

namespace {

// A message with one text. kTypeName is the name that appears in the log lines, and Deserialize
// must read exactly what Serialize wrote; its false result is what marks the message as
// unreadable.
struct GreetMsg {
    static constexpr std::string_view kTypeName = "GreetMsg";
    std::string text;
    void Serialize(NetworkWriter& writer) const { writer.WriteString(text); }
    bool Deserialize(NetworkReader& reader) { return reader.ReadString(text); }
};

// Accepted before authentication, like a login request.
struct LoginLikeMsg {
    // The type has no say in whether it needs authentication; that is chosen when its handler is
    // registered.
    static constexpr std::string_view kTypeName = "LoginLikeMsg";
    std::string text;
    void Serialize(NetworkWriter& writer) const { writer.WriteString(text); }
    bool Deserialize(NetworkReader& reader) { return reader.ReadString(text); }
};

// Gives the message as a two-byte id followed by its body, without the frame that a raw peer must
// add. The bytes are copied out before the local writer goes away.
Bytes Encoded(const GreetMsg& message) {
    NetworkWriter writer;
    WriteMessage(writer, message);
    return {writer.ToSpan().begin(), writer.ToSpan().end()};
}

// Starts the server with a greeting handler that notes the sender and the text. Clients are left
// unconnected so that each test decides who gets the first connection id.
struct Messaging : ::testing::Test {
    NetTestSession session{1};
    std::vector<std::string> heard;
    void SetUp() override {
        ASSERT_TRUE(session.Listen());
        session.server->RegisterHandler<GreetMsg>(
            [this](NetworkConnectionToClient& connection, const GreetMsg& message) {
                // Recorded before the throw below, so a "boom" message still counts in heard.
                heard.push_back(connection.ToString() + ": " + message.text);
                if (message.text == "boom") throw std::runtime_error("boom");
            });
    }
    // Steps the session until the peer's read reports the end of the connection, discarding
    // whatever arrives before that. The result is false if the peer is still open when the
    // stepping gives up.
    bool PeerClosed(RawPeer& peer) {
        Bytes ignored;
        return session.StepUntil([&] { return !peer.ReadAvailable(ignored); });
    }
};

}  // namespace

TEST_F(Messaging, TypedMessagesReachTheHandlerOfTheirTypeOnEachSide) {
    std::vector<std::string> answers;
    // Each side has its own handlers, so the same message type can be handled differently by
    // server and client.
    session.clients[0]->RegisterHandler<GreetMsg>(
        [&](NetworkConnection&, const GreetMsg& message) { answers.push_back(message.text); });
    ASSERT_TRUE(session.Connect(0));
    NetworkConnectionToClient& connection = session.connectionOf(0);
    EXPECT_EQ(connection.connectionId(), 1);
    EXPECT_EQ(connection.ToString(), "connection(1)");
    EXPECT_EQ(connection.address(), "127.0.0.1");
    EXPECT_TRUE(connection.isAuthenticated()) << "no authenticator: in at once";

    ASSERT_TRUE(session.clients[0]->Send(GreetMsg{"hi"}));
    ASSERT_TRUE(session.StepUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard[0], "connection(1): hi");
    session.server->SendToAll(GreetMsg{"welcome"});
    ASSERT_TRUE(session.StepUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], "welcome");
}

TEST_F(Messaging, AnUnknownMessageIdIsLoggedAndIgnored) {
    RawPeer peer(session.server->port());
    // The id is stored low byte first: 0x34, 0x12 is 0x1234, or 4660 in the log. The third byte is
    // a body that nobody reads.
    ASSERT_TRUE(peer.Write(Frame(Bytes{0x34, 0x12, 0x01})));
    // A valid message on the same connection shows that the unknown one neither closed it nor
    // upset the reading of later frames.
    ASSERT_TRUE(peer.Write(Frame(Encoded({"still here"}))));
    ASSERT_TRUE(session.StepUntil([&] { return !heard.empty(); }));
    EXPECT_TRUE(session.serverLog().Contains(LogLevel::Warning,
                                             "Unknown message id: 4660 from connection(1)"));
    EXPECT_EQ(heard[0], "connection(1): still here");
}

TEST_F(Messaging, AMessageThatDoesNotDecodeClosesItsConnection) {
    // The first case is one byte, too short for the two-byte id. The second keeps its id but loses
    // the last three bytes of its body, so the type is known and can be named in the warning.
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {{0x1E}, "a message could not be read"},
        {[] {
             Bytes cut = Encoded({"truncated"});
             cut.resize(cut.size() - 3);
             return cut;
         }(),
         "GreetMsg could not be read"},
    };
    for (const auto& [bytes, fragment] : cases) {
        // Cleared for each case so that a warning from the previous one cannot satisfy the check.
        session.serverLog().Clear();
        RawPeer peer(session.server->port());
        ASSERT_TRUE(peer.Write(Frame(bytes)));
        EXPECT_TRUE(PeerClosed(peer)) << fragment;
        EXPECT_TRUE(session.serverLog().ContainsFragment(LogLevel::Warning, fragment)) << fragment;
    }
    EXPECT_TRUE(heard.empty());
}

TEST_F(Messaging, MessagesThatNeedAuthenticationAreRefusedBeforeIt) {
    // Replaces the callback before the peer connects; otherwise the connection would be
    // authenticated at once, as in the first test.
    session.server->onConnected = [](NetworkConnectionToClient&) {};  // nobody authenticates
    std::vector<std::string> early;
    // The final false allows this type before authentication. GreetMsg was registered without it
    // and therefore needs an authenticated connection.
    session.server->RegisterHandler<LoginLikeMsg>(
        [&](NetworkConnectionToClient&, const LoginLikeMsg& m) { early.push_back(m.text); }, false);
    RawPeer peer(session.server->port());
    NetworkWriter writer;
    WriteMessage(writer, LoginLikeMsg{"let me in"});
    ASSERT_TRUE(peer.Write(Frame({writer.ToSpan().begin(), writer.ToSpan().end()})));
    // Waiting for the login text first proves that the connection was open and working, so the
    // later close is due to the greeting alone.
    ASSERT_TRUE(session.StepUntil([&] { return !early.empty(); }));
    ASSERT_TRUE(peer.Write(Frame(Encoded({"lobby request"}))));
    EXPECT_TRUE(PeerClosed(peer));
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Warning, "Closing connection(1): GreetMsg needs an authenticated connection"));
    EXPECT_TRUE(heard.empty());
}

TEST_F(Messaging, AHandlerThatThrowsCostsOnlyThatConnection) {
    // The ordinary client connects first and takes id 1, which makes the troublemaker
    // connection(2) in the log line below.
    ASSERT_TRUE(session.Connect(0));
    RawPeer troublemaker(session.server->port());
    ASSERT_TRUE(troublemaker.Write(Frame(Encoded({"boom"}))));
    EXPECT_TRUE(PeerClosed(troublemaker));
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Error, "Closing connection(2): the handler of GreetMsg failed: boom"));
    ASSERT_TRUE(session.clients[0]->Send(GreetMsg{"fine"}));
    // Two entries are expected: "boom", noted before its handler threw, and then "fine" from the
    // client that was not affected.
    ASSERT_TRUE(session.StepUntil([&] { return heard.size() == 2; }));
    EXPECT_TRUE(session.clients[0]->isConnected());
}

TEST_F(Messaging, TheClientIgnoresUnknownIdsAndClosesOnBadBytes) {
    int lost = 0;
    session.clients[0]->onDisconnected = [&] { ++lost; };
    ASSERT_TRUE(session.Connect(0));
    // Only an id, sent before the client has any handler for it, so it is logged and the
    // connection stays up.
    session.connectionOf(0).SendBytes(Bytes{0x34, 0x12});
    session.StepFor(0.1);
    EXPECT_TRUE(session.clientLog(0).Contains(LogLevel::Warning,
                                              "Unknown message id: 4660 from the server"));
    EXPECT_TRUE(session.clients[0]->isConnected());
    // Needed for the next step: without a handler the id would be unknown and merely ignored, and
    // the body would never be decoded.
    session.clients[0]->RegisterHandler<GreetMsg>([](NetworkConnection&, const GreetMsg&) {});
    // Takes the real two-byte id from an encoded greeting and adds a single byte that cannot be
    // read as its text.
    session.connectionOf(0).SendBytes(Bytes{Encoded({"x"})[0], Encoded({"x"})[1], 0x09});
    ASSERT_TRUE(session.StepUntil([&] { return lost == 1; }));
    EXPECT_TRUE(session.clientLog(0).ContainsFragment(
        LogLevel::Warning, "Closing the connection to the server: GreetMsg could not be read"));
    EXPECT_FALSE(session.clients[0]->active());
    // The client closes by itself, and the server drops its side of the connection some frames
    // later.
    ASSERT_TRUE(session.StepUntil([&] { return session.server->connections().empty(); }));
}

TEST_F(Messaging, ADroppedConnectionIsReportedOnceAndStaysUsableAsAValue) {
    std::shared_ptr<NetworkConnectionToClient> kept;
    int drops = 0;
    session.server->onDisconnected = [&](NetworkConnectionToClient& connection) {
        ++drops;
        // Shares ownership, so the connection object can still be examined after the server has
        // let go of it.
        kept = connection.shared_from_this();
    };
    ASSERT_TRUE(session.Connect(0));
    session.clients[0]->Disconnect();
    ASSERT_TRUE(session.StepUntil([&] { return drops == 1; }));
    // Extra frames give a second report the chance to appear before the count is checked again.
    session.StepFor(0.1);
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(kept->disconnected());
    // A closed connection refuses to send by returning false, yet it still knows its own name.
    EXPECT_FALSE(kept->Send(GreetMsg{"anyone?"}));
    EXPECT_EQ(kept->ToString(), "connection(1)");
    EXPECT_EQ(session.server->FindConnection(1), nullptr);

    // The same client comes back as connection 2, so an old id cannot lead to a newer connection.
    ASSERT_TRUE(session.Connect(0));
    EXPECT_NE(session.server->FindConnection(2), nullptr) << "ids are never reused";
}

// Calls operations on the side that cannot perform them, first with nothing running and then with
// everything already started. Each refused call returns null or false, and the checked warnings
// name the operation, so a caller must test the result.
TEST(WrongSide, ServerAndClientOperationsWarnAndDoNothing) {
    NetTestSession session(1);
    World& clientWorld = session.clientWorld(0);
    LogCapture& clientLog = session.clientLog(0);
    EXPECT_EQ(NetworkServer::Active(clientWorld, "Spawn"), nullptr);
    EXPECT_TRUE(
        clientLog.Contains(LogLevel::Warning, "Spawn is server-only: the server is not running"));
    EXPECT_EQ(NetworkClient::Active(session.serverWorld(), "AddPlayer"), nullptr);
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Warning, "AddPlayer is client-only: the client is not connected"));
    EXPECT_FALSE(session.clients[0]->Ready());
    EXPECT_TRUE(
        clientLog.Contains(LogLevel::Warning, "Ready is client-only: the client is not connected"));
    EXPECT_FALSE(session.clients[0]->Send(GreetMsg{"x"}));
    EXPECT_TRUE(clientLog.Contains(LogLevel::Warning,
                                   "Send GreetMsg is client-only: the client is not connected"));
    // The creature exists in the server's world but was never spawned, because the server is not
    // listening yet.
    GameObject* object = session.serverWorld().Instantiate("Creature");
    EXPECT_FALSE(session.server->Spawn(*object));
    EXPECT_TRUE(
        session.serverLog().Contains(LogLevel::Warning, "Spawn: the server is not running"));
    // A remote call returns nothing to test, so the warning is the only sign that it was refused.
    object->GetComponent<NetTestCreature>()->RpcShout("nobody");
    EXPECT_TRUE(session.serverLog().ContainsFragment(LogLevel::Warning,
                                                     "Rpc RpcShout on Creature is server-only"));

    // From here on both sides run, and the refusals have another cause: a repeated Ready, Connect
    // or Listen is turned down.
    ASSERT_TRUE(session.StartAll());
    EXPECT_FALSE(session.clients[0]->Ready());
    EXPECT_TRUE(clientLog.Contains(LogLevel::Warning, "Ready: the client is already ready"));
    EXPECT_FALSE(session.clients[0]->Connect("127.0.0.1", session.server->port()));
    EXPECT_FALSE(session.server->Listen(0));
}
