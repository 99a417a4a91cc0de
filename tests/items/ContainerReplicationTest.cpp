/*
 * Checks that slot lists and cooldown dictionaries changed on the server arrive in a client's
 * copies, with the right change notifications, and that the copies refuse writes of their own. The
 * fixture starts a session, spawns a chest and a board on the server, waits for the client's
 * copies and only then hooks their callbacks. A test writes on the server and steps the session
 * until the recorded notifications are there. The last test needs no session and compares the
 * serialized bytes of a dictionary directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContainers.h"
#include "support/NetSession.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using Bytes = std::vector<uint8_t>;

// The amount alone decides: a slot with amount 0 reads "empty" even if its item is still filled
// in. Five stones read "Stonex5".
std::string Describe(const ItemSlot& slot) {
    return slot.amount == 0 ? "empty" : slot.item.name() + "x" + std::to_string(slot.amount);
}

// A server and one observing client over loopback, a chest and a cooldown
// board spawned on the server, and what the client's copies were told.
struct ContainerReplication : ::testing::Test {
    // Declared before the session so that it is destroyed after it; the definitions then outlive
    // the worlds that use them.
    DefinitionFolder folder;
    NetSession session{1};
    Item stone;
    TestChest* serverChest = nullptr;
    TestChest* clientChest = nullptr;
    TestCooldownBoard* serverBoard = nullptr;
    TestCooldownBoard* clientBoard = nullptr;
    std::vector<std::string> slotNotifications;  // "op index old new"
    std::vector<std::string> cooldownNotifications;

    void SetUp() override {
        WriteTestItems(folder);
        stone = TestItem(folder, "Stone");
        // Both worlds are given the templates before the session starts and anything is spawned.
        AddContainerTemplates(session.serverWorld());
        AddContainerTemplates(session.clientWorld(0));
        ASSERT_TRUE(session.StartAll());
        GameObject* chest = session.serverWorld().Instantiate("Chest");
        serverChest = chest->GetComponent<TestChest>();
        // As the loader does: the fixed slots exist before the object is spawned.
        for (const ItemSlot& slot : {ItemSlot{}, ItemSlot{stone, 5}, ItemSlot{}})
            serverChest->slots.Add(slot);
        ASSERT_TRUE(session.server->Spawn(*chest));
        serverBoard = session.OnServer<TestCooldownBoard>(session.SpawnOnServer("CooldownBoard"));
        clientChest = session.AwaitOnClient<TestChest>(0, serverChest->netId());
        clientBoard = session.AwaitOnClient<TestCooldownBoard>(0, serverBoard->netId());
        ASSERT_TRUE(clientChest && clientBoard);
        // The callbacks are set after the copies have arrived, so the first full state leaves no
        // entries and the recorded lists start empty.
        clientChest->slots.callback = [this](auto op, int index, const ItemSlot& before,
                                             const ItemSlot& after) {
            slotNotifications.push_back(std::to_string(static_cast<int>(op)) + " " +
                                        std::to_string(index) + " " + Describe(before) + " " +
                                        Describe(after));
        };
        clientBoard->cooldowns.callback = [this](auto op, int32_t key, double value) {
            cooldownNotifications.push_back(std::to_string(static_cast<int>(op)) + " " +
                                            std::to_string(key) + " " + std::to_string(value));
        };
    }
};

// Notifications print the operation as a number, so the expected text is built from the enum and
// survives a renumbering.
constexpr int kSet = static_cast<int>(SyncListItemSlot::Operation::OP_SET);
constexpr int kAdd = static_cast<int>(SyncDictionaryIntDouble::Operation::OP_ADD);

}  // namespace

TEST_F(ContainerReplication, ANewObserverGetsTheWholeList) {
    EXPECT_EQ(clientChest->slots.items(), serverChest->slots.items());
    EXPECT_TRUE(clientBoard->cooldowns.empty());
}

TEST_F(ContainerReplication, SlotWritesAndCooldownsReachTheObserverWithTheirNotifications) {
    // The stack of 5 in slot 1 is filled to its limit of 10 first, and the remaining 2 go to empty
    // slot 0. This is why the notification for slot 1 comes before the one for slot 0.
    ASSERT_TRUE(serverChest->Add(stone, 7));
    serverBoard->cooldowns.Set(-7, 42.5);
    ASSERT_TRUE(session.StepUntil(
        [&] { return slotNotifications.size() == 2 && cooldownNotifications.size() == 1; }));

    EXPECT_EQ(slotNotifications,
              (std::vector<std::string>{std::to_string(kSet) + " 1 Stonex5 Stonex10",
                                        std::to_string(kSet) + " 0 empty Stonex2"}));
    EXPECT_EQ(clientChest->slots.items(), serverChest->slots.items());
    // std::to_string writes a double with six decimals, hence 42.500000.
    EXPECT_EQ(cooldownNotifications,
              std::vector<std::string>{std::to_string(kAdd) + " -7 42.500000"});
    double end = 0;
    EXPECT_TRUE(clientBoard->cooldowns.TryGetValue(-7, end));
    EXPECT_EQ(end, 42.5);
}

TEST_F(ContainerReplication, AClientsCopyRefusesEveryWriteWithTheLayersWarning) {
    const auto before = clientChest->slots.items();
    EXPECT_FALSE(clientChest->Add(stone, 1));
    EXPECT_FALSE(clientChest->Remove(stone, 1));
    clientChest->slots.Set(0, ItemSlot{stone, 3});
    clientBoard->cooldowns.Set(1, 2.0);
    // One warning for each of the four refused writes: Add, Remove and the two direct Set calls.
    EXPECT_EQ(session.clientLog(0).Count(LogLevel::Warning), 4u);
    EXPECT_TRUE(session.clientLog(0).ContainsFragment(
        LogLevel::Warning, "only the server changes replicated collections"));

    // Time passes before the comparison, so a refused write that had been sent anyway would show
    // up on the server.
    session.StepFor(0.5);
    EXPECT_EQ(clientChest->slots.items(), before);
    EXPECT_EQ(serverChest->slots.items(), before);
    EXPECT_TRUE(clientBoard->cooldowns.empty());
    EXPECT_TRUE(serverBoard->cooldowns.empty());
    // The three slots have room for 10 + 5 + 10 = 25 stones.
    EXPECT_TRUE(clientChest->CanAdd(stone, 25)) << "reading the copy is fine";
}

TEST(SyncDictionaryIntDouble, KeysTravelPackedAndValuesAsEightByteDoubles) {
    World world{{.name = "wire"}};
    auto* board = world.CreateObject("Board")->AddComponent<TestCooldownBoard>();
    board->cooldowns.Set(1, 0.0);
    // Key -1 is set after key 1 yet must be written before it, so the output does not depend on
    // the order of insertion.
    board->cooldowns.Set(-1, 2.5);
    NetworkWriter writer;
    board->cooldowns.SerializeAll(writer);
    // The count is zig-zag packed like the keys, so 2 becomes 0x04. The double 2.5 is
    // 0x4004000000000000 with its lowest byte first, which puts 0x04 0x40 at the end of its eight
    // bytes.
    const auto span = writer.ToSpan();
    // count 2, key -1 (zig-zag 1), 2.5, key 1 (zig-zag 2), 0.0: in key order.
    EXPECT_EQ(Bytes(span.begin(), span.end()),
              (Bytes{0x04, 0x01, 0, 0, 0, 0, 0, 0, 0x04, 0x40, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}));
}
