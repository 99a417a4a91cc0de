// What a death does to the worn items of the shipped survivor, through the
// whole chain a real death runs (health empty, the class's death listeners,
// the respawn timer, its respawn listeners), over loopback sockets: worn items
// other than a slot's starter kind lie on the ground with their wear, the
// starter gear stays on and is not repaired, and a death neither loses nor
// copies anything.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "InventorySession.h"
#include "level/ItemDrop.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerRespawning.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using Names = std::vector<std::string>;
using Counts = std::map<std::string, int>;

// "LeatherCap@40" per worn slot (kind and durability), "" for an empty one.
Names Worn(const PlayerEquipment& equipment) {
    Names names;
    for (const ItemSlot& slot : equipment.slots)
        names.push_back(
            slot.amount == 0 ? "" : slot.item.name() + "@" + std::to_string(slot.item.durability));
    return names;
}

void Tally(Counts& counts, const SyncListItemSlot& slots) {
    for (const ItemSlot& slot : slots)
        if (slot.amount > 0) counts[slot.item.name()] += slot.amount;
}

struct WornItemsAtDeath : InventorySession {
    ItemSlot Worn(const std::string& name, int32_t durability) {
        ItemSlot slot = Stack(name, 1);
        slot.item.durability = durability;
        return slot;
    }
    // Every item the player holds anywhere, and every one lying on the ground.
    Counts Everything() {
        Counts counts;
        Tally(counts, alice->inventory->slots);
        Tally(counts, alice->hotbar->slots);
        Tally(counts, alice->equipment->slots);
        for (GameObject* pickup : PickupObjects(server())) {
            const ItemDrop* drop = pickup->GetComponent<ItemDrop>();
            if (drop && drop->amount.get() > 0)
                counts[drop->item.get().name()] += drop->amount.get();
        }
        return counts;
    }
    // "HideTrousers@77" per pick-up on the ground, sorted.
    Names Ground() {
        Names names;
        for (GameObject* pickup : PickupObjects(server()))
            if (const ItemDrop* drop = pickup->GetComponent<ItemDrop>())
                names.push_back(drop->item.get().name() + "@" +
                                std::to_string(drop->item.get().durability));
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(WornItemsAtDeath, OnlyItemsOtherThanTheStarterGearDropAndTheRespawnFillsOnlyEmptySlots) {
    struct Case {
        const char* what;
        std::vector<ItemSlot> worn;  // head, chest, legs, feet at death
        Names ground;                // what lies on the ground after the death
        Names afterRespawn;          // the worn slots once back
    };
    const std::vector<Case> cases = {
        {"worn starter gear stays on, worn as it was",
         {Worn("LeatherCap", 40), Worn("ClothShirt", 12), {}, {}},
         {},
         {"LeatherCap@40", "ClothShirt@12", "", ""}},
        {"trousers and boots drop with their wear; the empty slots stay empty",
         {Worn("LeatherCap", 400), Worn("ClothShirt", 300), Worn("HideTrousers", 77),
          Worn("FurBoots", 3)},
         {"FurBoots@3", "HideTrousers@77"},
         {"LeatherCap@400", "ClothShirt@300", "", ""}},
        {"a bare head and chest get the starter gear, fresh",
         {{}, {}, Worn("HideTrousers", 250), {}},
         {"HideTrousers@250"},
         {"LeatherCap@400", "ClothShirt@300", "", ""}},
    };
    alice->respawning->respawnTime = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (GameObject* pickup : PickupObjects(server()))
            server().Destroy(pickup);
        session.Step();
        Clear();
        for (int i = 0; i < alice->hotbar->slots.size(); ++i)
            alice->hotbar->slots.Set(i, ItemSlot{});
        for (int i = 0; i < 4; ++i)
            alice->equipment->slots.Set(i, c.worn[static_cast<size_t>(i)]);
        const Counts before = Everything();

        alice->health->SetCurrent(0);
        EXPECT_EQ(Ground(), c.ground);
        EXPECT_EQ(Everything(), before) << "nothing lost or copied by the death";

        ASSERT_TRUE(session.StepUntil([&] { return alice->health->current() > 0; }));
        EXPECT_EQ(::Worn(*alice->equipment), c.afterRespawn);
        EXPECT_EQ(Ground(), c.ground) << "the respawn takes nothing off the ground";
        for (int i = 0; i < 4; ++i)
            if (c.afterRespawn[static_cast<size_t>(i)].empty())
                EXPECT_EQ(alice->equipment->slots[i], ItemSlot{}) << "fully empty: " << i;
        EXPECT_EQ(alice->health->current(), alice->health->max())
            << "full at the limit the respawned gear gives";
        ASSERT_TRUE(session.StepUntil([&] {
            return ::Worn(*alicesOwn->equipment) == c.afterRespawn;
        })) << "Alice's own client shows it";
    }
}
