#pragma once
// A server with a floor and its navigation mesh, and two clients over real
// loopback sockets: Alice plays on client 0, Bob on client 1, both of the
// shipped "Survivor" class with its default items. Slots are set on the
// server and read back on Alice's own copy once replication delivered them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SurvivorSession.h"
#include "items/ItemDropContent.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "platform/engine/LogCapture.h"
#include "platform/input/InputService.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/NetSession.h"
#include "vitals/Health.h"

namespace kestrow::testing {

inline ItemSlot Stack(const std::string& name, int32_t amount) {
    const ScriptableItem* kind = ScriptableItem::dict().FindByName(name);
    EXPECT_NE(kind, nullptr) << name;
    return kind ? ItemSlot{Item(*kind), amount} : ItemSlot{};
}

// "Berriesx7" per slot, "" for an empty one.
inline std::vector<std::string> Contents(const SyncListItemSlot& slots) {
    std::vector<std::string> names;
    for (const ItemSlot& slot : slots)
        names.push_back(slot.amount == 0 ? ""
                                         : slot.item.name() + "x" + std::to_string(slot.amount));
    return names;
}

// A 40 m floor whose top is at y = 0, walkable on the navigation mesh.
inline void AddWalkableFloor(World& world) {
    world.InstantiateDefinition(nlohmann::json::parse(R"({"name": "Floor",
        "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})"));
    PhysicsWorld::Of(world).SyncTransforms();
    EXPECT_TRUE(Navigation::Of(world).Rebuild());
}

// The pick-ups lying in a world, found by the interface the inventory fills
// them through: the player's tests cannot name their component, which lives
// above the player.
inline std::vector<GameObject*> PickupObjects(World& world) {
    std::vector<GameObject*> found;
    for (Component* c : world.FindObjectsOfType<Component>())
        if (dynamic_cast<ItemDropContent*>(c)) found.push_back(&c->gameObject());
    return found;
}

struct InventorySession : ::testing::Test {
    NetSession session{2};
    Player* alice = nullptr;  // the server's objects
    Player* bob = nullptr;
    Player* alicesOwn = nullptr;  // client 0's copy
    InputService* aliceInput = nullptr;

    void SetUp() override {
        AddWalkableFloor(session.serverWorld());
        aliceInput = &session.clientWorld(0).AddService<InputService>(session.clientWorld(0));
        ASSERT_TRUE(session.StartAll());
        alice = Join(0, "Alice");
        bob = Join(1, "Bob");
        alicesOwn = session.AwaitOnClient<Player>(0, alice->netId());
        ASSERT_NE(alicesOwn, nullptr);
        ASSERT_NE(session.AwaitOnClient<Player>(1, bob->netId()), nullptr);
    }
    Player* Join(int client, const std::string& name) {
        Player* player = JoinSurvivor(session, client, name, Vector3{client * 4.0f, 0, 0});
        EXPECT_NE(player, nullptr);
        return player;
    }
    World& server() { return session.serverWorld(); }
    PlayerInventory& inventory() { return *alice->inventory; }
    PlayerInventory& ownInventory() { return *alicesOwn->inventory; }

    // Writes the slots on the server and waits until Alice's client has them.
    void Put(int index, const ItemSlot& slot) {
        inventory().slots.Set(index, slot);
        ASSERT_TRUE(session.StepUntil([&] { return ownInventory().slots[index] == slot; }));
    }
    void Clear() {
        for (int i = 0; i < inventory().slots.size(); ++i)
            Put(i, ItemSlot{});
    }
    // Steps until the server's inventory shows `expected`, or the cap.
    bool AwaitContents(const std::vector<std::string>& expected, int cap = 100) {
        return session.StepUntil([&] { return Contents(inventory().slots) == expected; }, cap);
    }
    // A round trip: whatever Alice sent before has been applied on the server.
    void Settle() { session.StepFor(0.2); }
};

}  // namespace kestrow::testing
