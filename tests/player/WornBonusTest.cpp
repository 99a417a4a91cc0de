// The limits that worn items raise (health, hydration, defence) are kept
// between reads; every change of what is worn must show in the very next read,
// on the server and on a client's copy, which computes them from its own copy
// of the slots.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../items/DefinitionFolder.h"
#include "FightingArena.h"
#include "InventorySession.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerInventory.h"
#include "vitals/Hydration.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// The survivor's limits above its base values.
struct Bonuses {
    int32_t health = 0, hydration = 0, defense = 0;
    bool operator==(const Bonuses&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Bonuses& b) {
    return out << "{health " << b.health << ", hydration " << b.hydration << ", defense "
               << b.defense << "}";
}

Bonuses WornBonusesOf(Player& player) {
    auto* hydration = player.GetComponent<Hydration>();
    return {player.health->max() - player.health->baseHealth,
            hydration->max() - hydration->baseHydration,
            player.combat->defense() - player.combat->baseDefense};
}

struct WornBonuses : InventorySession {
    Item Fresh(const std::string& name) { return Stack(name, 1).item; }
    PlayerEquipment& equipment() { return *alice->equipment; }
};

}  // namespace

// The Survivor starts in a LeatherCap (health 5, defence 1) and a ClothShirt
// (health 5, hydration 10); HideTrousers give health 5 and defence 1.
TEST_F(WornBonuses, EveryChangeOfTheWornSlotsShowsAtTheNextReadOnServerAndClient) {
    struct Case {
        std::string what;
        std::function<void()> change;
        Bonuses expected;
    };
    const std::vector<Case> cases = {
        {"trousers put on from the inventory",
         [&] {
             inventory().slots.Set(0, ItemSlot{Fresh("HideTrousers"), 1});
             equipment().SwapInventoryEquip(0, 2);
         },
         {15, 10, 2}},
        {"the cap taken off into an empty inventory slot",
         [&] {
             inventory().slots.Set(1, ItemSlot{});
             equipment().SwapInventoryEquip(1, 0);
         },
         {10, 10, 1}},
        {"the shirt worn out",
         [&] {
             Item worn = equipment().slots[1].item;
             worn.durability = 0;
             equipment().slots.Set(1, ItemSlot{worn, 1});
         },
         {5, 0, 1}},
        {"damage wearing out the trousers too",
         [&] { equipment().OnReceivedDamage(nullptr, 1000); },
         {0, 0, 0}},
        {"a respawn putting a fresh cap on the bare head, leaving what is still worn",
         [&] { equipment().OnRespawn(); },
         {5, 0, 1}},
    };
    Bonuses before{10, 10, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(WornBonusesOf(*alice), before);
        ASSERT_EQ(WornBonusesOf(*alicesOwn), before) << "the client has read the old limits";
        c.change();
        EXPECT_EQ(WornBonusesOf(*alice), c.expected) << "on the server, before any frame";
        EXPECT_TRUE(session.StepUntil([&] { return WornBonusesOf(*alicesOwn) == c.expected; }))
            << "on the client: " << WornBonusesOf(*alicesOwn);
        before = c.expected;
    }
}

// Another set of definitions in use gives the same worn items other bonuses.
TEST_F(WornBonuses, ADifferentSetOfDefinitionsIsReadAtOnce) {
    ASSERT_EQ(WornBonusesOf(*alice).health, 10);
    {
        DefinitionFolder stronger;
        CopyShippedItems(stronger);
        stronger.Write("equipment/LeatherCap.json",
                       R"({"kind": "EquipmentItem", "category": "HeadLeather",
                           "maxDurability": 400, "healthBonus": 50})");
        ASSERT_TRUE(stronger.registry().built());
        EXPECT_EQ(WornBonusesOf(*alice).health, 55);
    }
    EXPECT_EQ(WornBonusesOf(*alice).health, 10) << "the shipped definitions again";
}
