#include <gtest/gtest.h>

#include "NetTestSession.h"
#include "platform/engine/StableHash.h"
#include "platform/net/messages/CommandMsg.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Client 0 owns a player; client 1 watches it.
struct RemoteCalls : ::testing::Test {
    NetTestSession session{2};
    NetTestCreature* player = nullptr;
    void SetUp() override {
        ASSERT_TRUE(session.StartAll());
        GameObject* object = session.serverWorld().Instantiate("Creature");
        ASSERT_TRUE(session.server->AddPlayerForConnection(session.connectionOf(0), *object));
        player = session.OnServer(object);
        // Both clients must have their copy before a test begins, because the tests use the result
        // of copy() without checking it.
        ASSERT_NE(session.AwaitOnClient(0, player->netId()), nullptr);
        ASSERT_NE(session.AwaitOnClient(1, player->netId()), nullptr);
    }
    // Looks the copy up by network id at each call, so no pointer into a client world is kept
    // between steps.
    NetTestCreature* copy(int i) { return session.OnClient(i, player->netId()); }
};

}  // namespace

TEST_F(RemoteCalls, ACommandFromTheOwnerRunsOnTheServerWithItsArguments) {
    copy(0)->CmdHit(30);
    copy(0)->CmdAim(3, Vector3(1, 2, 3));
    // CmdAim was sent after CmdHit, so once the aim has arrived the hit is expected to have been
    // applied: 100 - 30 = 70.
    ASSERT_TRUE(session.StepUntil([&] { return !player->aims.empty(); }));
    EXPECT_EQ(player->health.get(), 70);
    EXPECT_EQ(player->aims[0].first, 3);
    EXPECT_EQ(player->aims[0].second, Vector3(1, 2, 3));
    ASSERT_TRUE(session.StepUntil([&] { return copy(1)->health.get() == 70; }));
}

TEST_F(RemoteCalls, ACommandFromAnotherClientIsRefusedOnBothSides) {
    copy(1)->CmdHit(30);
    EXPECT_TRUE(session.clientLog(1).Contains(
        LogLevel::Warning, "Command CmdHit on Creature refused: this client does not own it"));
    // Forged past the client's own check, the server refuses it as well.
    NetworkWriter arguments;
    // The arguments must be encoded just as CmdHit reads them, or the test would end in a decoding
    // failure and not in the ownership check.
    arguments.WritePackedInt32(30);
    session.clients[1]->Send(
        CommandMsg{player->netId(), 0, GetStableHashCode("CmdHit"), arguments.ToSpan()});
    ASSERT_TRUE(session.StepUntil(
        [&] { return session.serverLog().ContainsFragment(LogLevel::Warning, "refused"); }));
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Warning, "Command CmdHit on Creature refused: connection(2) does not own it"));
    // The extra time would let a command that was both warned about and carried out show itself in
    // the health.
    session.StepFor(0.1);
    EXPECT_EQ(player->health.get(), 100);
    EXPECT_TRUE(session.clients[1]->isConnected()) << "a refused command is not a protocol error";
}

TEST_F(RemoteCalls, CommandsThatDoNotDecodeCloseTheSendersConnection) {
    // 0x06 is the packed form of 3. The two bytes left are too few for a vector of three floats,
    // which takes twelve.
    const std::vector<uint8_t> cut = {0x06, 0x00, 0x00};  // slot 3, then a vector of one byte
    session.clients[0]->Send(CommandMsg{player->netId(), 0, GetStableHashCode("CmdAim"), cut});
    ASSERT_TRUE(session.StepUntil([&] { return !session.clients[0]->active(); }));
    EXPECT_TRUE(session.serverLog().ContainsFragment(
        LogLevel::Warning, "Closing connection(1): the arguments of CmdAim could not be read"));
    // Of the two connections only the sender's is closed; the other client stays.
    EXPECT_EQ(session.server->connections().size(), 1u);
}

TEST_F(RemoteCalls, UnknownTargetsOfACommandAreIgnoredWithAWarning) {
    // Each row spoils one part of an otherwise plausible command: the object's id, the number 7 in
    // place of 0, a name that does not exist, and the name of a call that is no command.
    const std::vector<std::pair<CommandMsg, std::string>> cases = {
        {{999, 0, GetStableHashCode("CmdHit"), {}},
         "Command for unknown netId 999 from connection(1)"},
        {{player->netId(), 7, GetStableHashCode("CmdHit"), {}}, "Command with unknown hash"},
        {{player->netId(), 0, GetStableHashCode("CmdJump"), {}}, "Command with unknown hash"},
        {{player->netId(), 0, GetStableHashCode("RpcShout"), {}}, "Command with unknown hash"},
    };
    for (const auto& entry : cases) {
        const CommandMsg& message = entry.first;
        const std::string& warning = entry.second;
        // Three rows expect the same text, so a warning left over from an earlier row would
        // satisfy the wait at once.
        session.serverLog().Clear();
        session.clients[0]->Send(message);
        EXPECT_TRUE(session.StepUntil([&] {
            return session.serverLog().ContainsFragment(LogLevel::Warning, warning);
        })) << warning;
    }
    EXPECT_TRUE(session.clients[0]->isConnected());
}

TEST_F(RemoteCalls, AnObserverCallReachesEveryObserverAndAnOwnerCallOnlyTheOwner) {
    player->RpcShout("hello");
    player->TargetWhisper(42);
    GameObject* stone = session.SpawnOnServer("Creature");
    player->RpcPoint(stone);
    // RpcPoint was called last, so waiting for it also gives the two calls before it time to
    // arrive.
    ASSERT_TRUE(session.StepUntil([&] { return copy(1)->pointedAt.size() == 1; }));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copy(i)->shouts, std::vector<std::string>{"hello"}) << i;
        ASSERT_EQ(copy(i)->pointedAt.size(), 1u);
        // An object argument must arrive as the client's own copy of the stone, found through its
        // network id, and not as the server's object.
        EXPECT_EQ(copy(i)->pointedAt[0],
                  &session.OnClient(i, session.OnServer(stone)->netId())->gameObject());
    }
    EXPECT_EQ(copy(0)->whispers, std::vector<int32_t>{42});
    EXPECT_TRUE(copy(1)->whispers.empty());
    EXPECT_TRUE(player->shouts.empty()) << "a dedicated server does not run observer calls";
}

TEST_F(RemoteCalls, CallsMadeOnTheWrongSideWarnAndDoNothing) {
    // Client 0 owns the player, yet ownership does not allow it to make calls that belong to the
    // server. The server in turn cannot issue a command.
    copy(0)->RpcShout("from a client");
    copy(0)->TargetWhisper(1);
    player->CmdHit(5);
    EXPECT_TRUE(session.clientLog(0).Contains(
        LogLevel::Warning,
        "Rpc RpcShout on Creature is server-only: the object is not spawned on a running server"));
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Warning,
        "Command CmdHit on Creature is client-only: the object is not spawned "
        "on a connected client"));
    // This creature is spawned without an owner, so a call meant for the owner has nobody to go
    // to.
    GameObject* unowned = session.SpawnOnServer("Creature");
    session.OnServer(unowned)->TargetWhisper(3);
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Warning, "TargetRpc TargetWhisper on Creature refused: the object has no owner"));
    session.StepFor(0.2);
    EXPECT_TRUE(copy(0)->shouts.empty());
    EXPECT_EQ(player->health.get(), 100);
}

TEST(ObserverCalls, DoNotReachAConnectionThatDoesNotObserveTheObject) {
    NetTestSession session(2);
    ASSERT_TRUE(session.StartAll());
    GameObject* ghost = session.serverWorld().Instantiate("Ghost");
    ghost->GetComponent<NetTestVisibility>()->only = {1};
    ASSERT_TRUE(session.server->Spawn(*ghost));
    auto* creature = session.OnServer(ghost);
    ASSERT_NE(session.AwaitOnClient(0, creature->netId()), nullptr);
    creature->RpcShout("psst");
    creature->health = 1;
    ASSERT_TRUE(
        session.StepUntil([&] { return !session.OnClient(0, creature->netId())->shouts.empty(); }));
    session.StepFor(0.2);
    EXPECT_EQ(session.OnClient(0, creature->netId())->health.get(), 1);
    EXPECT_EQ(session.OnClient(1, creature->netId()), nullptr);
    EXPECT_EQ(session.clientWorld(1).FindObjectsOfType<NetTestCreature>().size(), 0u);
}
