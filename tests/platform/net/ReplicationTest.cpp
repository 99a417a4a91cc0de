#include <gtest/gtest.h>

#include "NetTestSession.h"

using namespace kestrow;
using namespace kestrow::testing;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Serialize(NetworkBehaviour& behaviour, bool initialState) {
    NetworkWriter writer;
    behaviour.OnSerialize(writer, initialState);
    // The bytes are copied into the result because the writer they come from ends with this
    // function.
    auto span = writer.ToSpan();
    return {span.begin(), span.end()};
}

// One world holding a sender and a receiver component, outside any network.
struct ReplicationPass : ::testing::Test {
    World world{{.name = "pass"}};
    NetTestCreature* sender = nullptr;
    NetTestCreature* receiver = nullptr;
    void SetUp() override {
        AddTestTemplates(world);
        sender = world.Instantiate("Creature")->GetComponent<NetTestCreature>();
        receiver = world.Instantiate("Creature")->GetComponent<NetTestCreature>();
        sender->ClearAllDirtyBits();
    }
    bool Apply(const Bytes& bytes, bool initialState) {
        NetworkReader reader(bytes);
        // Leftover bytes count as a failure too, so a decoder that stops early cannot pass
        // unnoticed.
        return receiver->OnDeserialize(reader, initialState) && reader.Remaining() == 0;
    }
};

}  // namespace

TEST_F(ReplicationPass, WritesTheCollectionsThenTheDirtyMaskAndTheFieldsItNames) {
    struct Case {
        const char* what;
        std::function<void(NetTestCreature&)> change;
        Bytes expected;  // after the two empty collection deltas
    };
    // Integers are zigzag coded: -1 becomes 0x01, 100 becomes 200 (0xC8) and 120 becomes 240
    // (0xF0). A string starts with its length plus one in two bytes, low byte first, so "ab"
    // starts with 0x03, 0x00. The first expected byte is the mask: health is bit 0, label bit 1
    // and target bit 2, so health and target together give 0x05.
    const std::vector<Case> cases = {
        {"nothing", [](NetTestCreature&) {}, {0x00}},
        {"equal value", [](NetTestCreature& c) { c.health = 100; }, {0x00}},
        {"first field", [](NetTestCreature& c) { c.health = -1; }, {0x01, 0x01}},
        {"second field", [](NetTestCreature& c) { c.label = "ab"; }, {0x02, 0x03, 0x00, 'a', 'b'}},
        {"first and third",
         [](NetTestCreature& c) {
             c.health = 120;
             c.target = nullptr;
             c.target = &c.gameObject();  // not spawned: travels as net id 0
         },
         {0x05, 0xF0, 0x00}},
        {"set back and forth",
         [](NetTestCreature& c) {
             c.health = 5;
             c.health = 100;
         },
         {0x01, 0xC8}},
    };
    // The cases share one sender and its values carry over, so their order matters: "equal value"
    // needs the initial 100, and the final 100 of the last case differs from the 120 left by the
    // case before it.
    for (const Case& c : cases) {
        sender->ClearAllDirtyBits();
        c.change(*sender);
        Bytes expected = {0x00, 0x00};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(Serialize(*sender, false), expected) << c.what;
        // IsDirty is asked after serializing: writing leaves the marks in place, and they go with
        // ClearAllDirtyBits.
        EXPECT_EQ(sender->IsDirty(), c.expected[0] != 0) << c.what;
    }
}

TEST_F(ReplicationPass, WritesTheWholeStateForANewObserver) {
    sender->items.Add(3);
    sender->cooldowns.Set(-1, 0.5);
    sender->health = 7;
    // The full state has no mask and no operation codes. The count 1 is written as 0x02 and the
    // item 3 as 0x06; the key -1 is 0x01, and 0.5 follows as eight bytes, low byte first.
    const Bytes full = Serialize(*sender, true);
    const Bytes expected = {0x02, 0x06,                                // items: [3]
                            0x02, 0x01, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,  // cooldowns: {-1: 0.5}
                            0x0E,                                      // health 7
                            0x01, 0x00,                                // label ""
                            0x00};                                     // target: none
    EXPECT_EQ(full, expected);
    ASSERT_TRUE(Apply(full, true));
    EXPECT_EQ(receiver->items.items(), std::vector<int32_t>{3});
    EXPECT_EQ(receiver->cooldowns.entries().at(-1), 0.5);
    EXPECT_EQ(receiver->health.get(), 7);
    EXPECT_EQ(receiver->healthChanges, (std::vector<std::pair<int32_t, int32_t>>{{100, 7}}));
}

TEST_F(ReplicationPass, RefusesStateThatDoesNotDecode) {
    // Apart from the empty one, each input holds the list delta, the map delta and the mask. 0x08
    // names a fourth field where there are three. The cut label announces four characters (5 minus
    // 1) and brings one. The bad index is a Set (0x04) at 5 in an empty list, and the missing key
    // is 3, written as 0x06.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"unknown field bit", {0x00, 0x00, 0x08}},
        {"cut field", {0x00, 0x00, 0x02, 0x05, 0x00, 'a'}},
        {"list index out of range", {0x02, 0x04, 0x05, 0x02, 0x00, 0x00}},
        {"unknown list operation", {0x02, 0x09, 0x00, 0x00}},
        {"removing a missing key", {0x00, 0x02, 0x02, 0x06, 0x00}},
        {"empty", {}},
    };
    for (auto& [what, bytes] : cases)
        EXPECT_FALSE(Apply(bytes, false)) << what;
}

namespace {

struct Replication : ::testing::Test {
    NetTestSession session{2};
    GameObject* object = nullptr;
    NetTestCreature* creature = nullptr;
    void SetUp() override {
        ASSERT_TRUE(session.StartAll());
        object = session.SpawnOnServer("Creature");
        creature = session.OnServer(object);
        ASSERT_NE(session.AwaitOnClient(0, creature->netId()), nullptr);
        ASSERT_NE(session.AwaitOnClient(1, creature->netId()), nullptr);
    }
    NetTestCreature* copy(int i) { return session.OnClient(i, creature->netId()); }
};

}  // namespace

TEST_F(Replication, ListOperationsReachEveryObserverWithTheirNotifications) {
    creature->items.Add(5);
    creature->items.Add(6);
    creature->items.Insert(0, 4);
    creature->items.Set(1, 50);
    creature->items.Set(1, 50);  // equal: nothing
    creature->items.RemoveAt(2);
    ASSERT_TRUE(session.StepUntil([&] { return copy(1)->listChanges.size() == 5; }));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copy(i)->items.items(), (std::vector<int32_t>{4, 50})) << i;
        // An entry reads operation, index, old value, new value, with 0 where there is none. The
        // insert at 0 moved the 5 to index 1, so Set(1, 50) reports "4 1 5 50", and RemoveAt(2)
        // then takes out the 6.
        EXPECT_EQ(copy(i)->listChanges, (std::vector<std::string>{"0 0 0 5", "0 1 0 6", "2 0 0 4",
                                                                  "4 1 5 50", "3 2 6 0"}))
            << i;
    }
    creature->items.Clear();
    ASSERT_TRUE(session.StepUntil([&] { return copy(0)->items.empty(); }));
    EXPECT_EQ(copy(0)->listChanges.back(), "1 0 0 0");
    EXPECT_TRUE(creature->listChanges.empty()) << "a dedicated server is not notified";
}

TEST_F(Replication, MapOperationsReachEveryObserverWithTheirNotifications) {
    creature->cooldowns.Set(1, 10);
    creature->cooldowns.Set(2, 20);
    creature->cooldowns.Set(1, 11);
    creature->cooldowns.Set(1, 11);  // equal: nothing
    EXPECT_TRUE(creature->cooldowns.Remove(2));
    EXPECT_FALSE(creature->cooldowns.Remove(2));
    ASSERT_TRUE(session.StepUntil([&] { return copy(0)->mapChanges.size() == 4; }));
    // An entry reads operation, key, value, and a removal reports the value taken out, here 20.
    // The codes are not those of the list: 2 is a removal here and an insert there.
    EXPECT_EQ(copy(0)->mapChanges,
              (std::vector<std::string>{"0 1 10", "0 2 20", "3 1 11", "2 2 20"}));
    EXPECT_EQ(copy(1)->cooldowns.entries(), (std::map<int32_t, double>{{1, 11.0}}));
}

TEST_F(Replication, ManyOperationsInOneUpdateBecomeTheWholeListAndStayBounded) {
    for (int v : {1, 2, 3})
        creature->items.Add(v);
    // Lets the three adds go out first, so the Sets below gather in an update of their own.
    session.StepFor(0.2);
    // With three items the bound is 19 operations. Each round writes a value different from the
    // one it replaces, because an equal one would not be recorded.
    for (int round = 0; round < 50; ++round)  // more than the list's size plus 16
        creature->items.Set(round % 3, round);
    ASSERT_TRUE(
        session.StepUntil([&] { return copy(0)->items.items() == creature->items.items(); }));
    // Rounds 48, 49 and 47 are the last to write indexes 0, 1 and 2.
    EXPECT_EQ(copy(0)->items.items(), (std::vector<int32_t>{48, 49, 47}));
    // The last entry is an add (0) rather than a Set (4): the copy was filled again from the whole
    // list.
    EXPECT_EQ(copy(0)->listChanges.back(), "0 2 0 47");
}

TEST_F(Replication, ChangesAreSentAtMostOncePerSyncInterval) {
    const size_t before = copy(0)->healthChanges.size();
    for (int frame = 0; frame < 25; ++frame) {
        creature->health = 200 + frame;
        session.Step();
    }
    // Gives the last value, 224, time to go out once its interval has passed.
    session.StepFor(0.3);
    const size_t updates = copy(0)->healthChanges.size() - before;
    EXPECT_GE(updates, 4u);
    EXPECT_LE(updates, 6u) << "0.5 s of changes at the default 0.1 s interval";
    EXPECT_EQ(copy(0)->health.get(), 224);

    // Without an interval each step sends its change, so ten different values make ten
    // notifications.
    creature->syncInterval = 0;
    const size_t every = copy(0)->healthChanges.size();
    for (int frame = 0; frame < 10; ++frame) {
        creature->health = 300 + frame;
        session.Step();
    }
    session.StepFor(0.1);
    EXPECT_EQ(copy(0)->healthChanges.size() - every, 10u);
}

TEST(OwnStateRecord, IsWrittenOnceAndTheSameBytesReachEveryObserver) {
    NetTestSession session(2);
    ASSERT_TRUE(session.StartAll());
    GameObject* object = session.SpawnOnServer("Mover");
    auto* mover = session.OnServer<NetTestMover>(object);
    const uint32_t netId = mover->netId();
    ASSERT_TRUE(session.StepUntil([&] {
        return session.OnClient<NetTestMover>(0, netId) && session.OnClient<NetTestMover>(1, netId);
    }));
    EXPECT_EQ(mover->serialized, 1) << "one full state for both new observers";
    mover->SetSpeed(3.5f);
    ASSERT_TRUE(session.StepUntil([&] {
        return session.OnClient<NetTestMover>(0, netId)->speed == 3.5f &&
               session.OnClient<NetTestMover>(1, netId)->speed == 3.5f;
    }));
    EXPECT_EQ(mover->serialized, 2);
    session.StepFor(0.3);
    EXPECT_EQ(mover->serialized, 2) << "nothing changed, nothing written";
}
