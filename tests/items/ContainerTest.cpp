/*
 * Pins down the slot arithmetic of inventories and the bonus sums of worn equipment, without any
 * network. The fixture writes item definitions to a temporary folder and puts a chest and a gear
 * component on objects of an offline world. The larger tests run tables of cases: each fills a new
 * component, applies one operation or reads the bonuses, and compares the result with the expected
 * values. The remaining tests cover lookup through an interface, a reference set from a template,
 * and the texts of equipment definitions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestContainers.h"
#include "platform/engine/LogCapture.h"
#include "player/kinds/EquipmentItem.h"
#include "vitals/IHealthBonus.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// A chest and worn gear on objects of an offline world: no network, so every
// side may write, as the server's loading code does before it spawns.
struct Containers : ::testing::Test {
    DefinitionFolder folder;
    World world{{.name = "containers"}};
    Item stone, helmet, boots, stick;
    TestChest* chest = nullptr;
    TestGear* gear = nullptr;

    void SetUp() override {
        WriteTestItems(folder);
        stone = TestItem(folder, "Stone");
        helmet = TestItem(folder, "Helmet");
        boots = TestItem(folder, "Boots");
        stick = TestItem(folder, "Stick");
        chest = world.CreateObject("Chest")->AddComponent<TestChest>();
        gear = world.CreateObject("Gear")->AddComponent<TestGear>();
    }
    // Slots are appended, so the container must start empty for the list's positions to be the
    // slot indices.
    static void Fill(ItemContainer& container, const std::vector<ItemSlot>& slots) {
        for (const ItemSlot& slot : slots)
            container.slots.Add(slot);
    }
    ItemSlot Stones(int n) const { return {stone, n}; }
    // The item is taken by value, so the fixture's own helmet keeps its durability.
    static Item Worn(Item item, int durability) {
        item.durability = durability;
        return item;
    }
};

}  // namespace

TEST_F(Containers, InventoryExamplesHoldOnTheReplicatedSlots) {
    const ItemSlot empty{};
    // `after` is compared even when the operation returns false, so a case also shows what a
    // refusal leaves behind.
    struct Case {
        const char* what;
        std::vector<ItemSlot> before;
        std::function<bool(Inventory&)> operation;
        bool result;
        std::vector<ItemSlot> after;
    };
    // Stones stack to 10. Adding 7 to {empty, 5, empty} puts 5 on the stack and 2 in the first
    // slot, and the same slots hold 10 + 5 + 10 = 25 more at most. {9, empty} has room for 11, so
    // adding 12 is refused whole. Removal differs: asking for 12 of 8 takes all 8 and still
    // returns false. Without slots even 0 stones do not fit.
    const std::vector<Case> cases = {
        {"stacks are topped up before an earlier empty slot",
         {empty, Stones(5), empty},
         [&](Inventory& i) { return i.Add(stone, 7); },
         true,
         {Stones(2), Stones(10), empty}},
        {"25 fit",
         {empty, Stones(5), empty},
         [&](Inventory& i) { return i.CanAdd(stone, 25); },
         true,
         {empty, Stones(5), empty}},
        {"26 do not",
         {empty, Stones(5), empty},
         [&](Inventory& i) { return i.CanAdd(stone, 26); },
         false,
         {empty, Stones(5), empty}},
        {"an add that does not fit changes nothing",
         {Stones(9), empty},
         [&](Inventory& i) { return i.Add(stone, 12); },
         false,
         {Stones(9), empty}},
        {"removing more than held empties every stack",
         {Stones(5), Stones(3)},
         [&](Inventory& i) { return i.Remove(stone, 12); },
         false,
         {Stones(0), Stones(0)}},
        {"removing 0 of a held item",
         {Stones(5)},
         [&](Inventory& i) { return i.Remove(stone, 0); },
         true,
         {Stones(5)}},
        {"no slots, no room", {}, [&](Inventory& i) { return i.CanAdd(stone, 0); }, false, {}},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps the slots of one from leaking into the next.
        auto* inventory = world.CreateObject(c.what)->AddComponent<TestChest>();
        Fill(*inventory, c.before);
        EXPECT_EQ(c.operation(*inventory), c.result) << c.what;
        EXPECT_EQ(inventory->slots.items(), c.after) << c.what;
    }
}

TEST_F(Containers, InventoryCountsAndFindsThroughItsSlots) {
    // Slot 0 names a helmet but has amount 0, so it counts as free. The stones add up to 4 + 2 =
    // 6. Count compares durability too, while the lookup by name ignores it, respects upper and
    // lower case, and gives -1 when nothing matches.
    Fill(*chest, {ItemSlot{helmet, 0}, Stones(4), ItemSlot{Worn(helmet, 30), 1}, Stones(2)});
    EXPECT_EQ(chest->SlotsFree(), 1);
    EXPECT_EQ(chest->SlotsOccupied(), 3);
    EXPECT_EQ(chest->Count(stone), 6);
    EXPECT_EQ(chest->Count(helmet), 0) << "the worn helmet is another item";
    EXPECT_EQ(chest->GetItemIndexByName("Helmet"), 2) << "the empty slot's fields do not count";
    EXPECT_EQ(chest->GetItemIndexByName("helmet"), -1);
}

TEST_F(Containers, EquipmentSumsTheBonusesOfWornItemsThatAreNotBroken) {
    struct Case {
        const char* what;
        std::vector<ItemSlot> worn;
        std::vector<int32_t> bonuses;  // health, hydration, nutrition, damage, defence
    };
    // The helmet gives {10, 1, 2, 0, 4} and the boots {5, 3, 0, 1, 2}, together {15, 4, 2, 1, 6}.
    // Durability 1 still earns the full bonus and 0 earns none, so wear has no gradual effect.
    const std::vector<Case> cases = {
        {"nothing worn", {}, {0, 0, 0, 0, 0}},
        {"helmet and boots", {{helmet, 1}, {boots, 1}}, {15, 4, 2, 1, 6}},
        {"a worn-down helmet still counts", {{Worn(helmet, 1), 1}, {boots, 1}}, {15, 4, 2, 1, 6}},
        {"a broken helmet gives nothing", {{Worn(helmet, 0), 1}, {boots, 1}}, {5, 3, 0, 1, 2}},
        {"an emptied slot gives nothing", {{helmet, 0}, {boots, 1}}, {5, 3, 0, 1, 2}},
        {"a stick is no equipment", {{stick, 1}, {boots, 1}}, {5, 3, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        auto* worn = world.CreateObject(c.what)->AddComponent<TestGear>();
        Fill(*worn, c.worn);
        // The order must match the one noted at Case::bonuses, as the vectors are compared element
        // by element.
        const std::vector<int32_t> bonuses = {
            worn->GetHealthBonus(100), worn->GetHydrationBonus(100), worn->GetNutritionBonus(100),
            worn->GetDamageBonus(), worn->GetDefenseBonus()};
        EXPECT_EQ(bonuses, c.bonuses) << c.what;
        EXPECT_EQ(worn->GetHealthRecoveryBonus() + worn->GetHydrationRecoveryBonus() +
                      worn->GetNutritionRecoveryBonus(),
                  0)
            << c.what;
    }
}

TEST_F(Containers, VitalsFindTheEquipmentThroughTheBonusInterface) {
    Fill(*gear, {{helmet, 1}});
    // The lookup goes by interface, so the caller need not know the equipment class. Exactly one
    // component on this object may answer.
    auto bonuses = gear->gameObject().GetComponents<IHealthBonus>();
    ASSERT_EQ(bonuses.size(), 1u);
    // A base of 0 still gives 10: the helmet's bonus is a flat amount and no share of the base.
    EXPECT_EQ(bonuses[0]->GetHealthBonus(0), 10);
}

TEST_F(Containers, EquipmentReferencesItsInventoryFromATemplate) {
    // The "@" in the template stands for the object being built, so the gear's inventory becomes
    // the chest on the same body.
    world.templates().Add(
        "Body",
        {{"name", "Body"},
         {"components", {{{"type", "TestChest"}}, {{"type", "TestGear"}, {"inventory", "@"}}}}});
    GameObject* body = world.Instantiate("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetComponent<TestGear>()->inventory, body->GetComponent<TestChest>());
}

TEST(EquipmentItem, CooldownCategoryFallsBackToTheNameAndTheToolTipShowsEveryBonus) {
    DefinitionFolder folder;
    folder
        .Write("Cap.json", R"({"kind": "EquipmentItem", "_cooldownCategory": " ", "cooldown": 1.5,
            "category": "Head", "healthBonus": 1, "hydrationBonus": 2, "nutritionBonus": 3,
            "damageBonus": -4, "defenseBonus": 5,
            "toolTip": "{NAME} {CATEGORY} {COOLDOWN} {HEALTHBONUS} {HYDRATIONBONUS} {NUTRITIONBONUS} {DAMAGEBONUS} {DEFENSEBONUS}"})")
        .Write("Ring.json", R"({"kind": "EquipmentItem", "_cooldownCategory": "Jewel"})");
    // The cast gives null both for a missing definition and for one of another kind, and the
    // ASSERT below catches either.
    auto* cap = dynamic_cast<const EquipmentItem*>(folder.registry().FindByName("Cap"));
    auto* ring = dynamic_cast<const EquipmentItem*>(folder.registry().FindByName("Ring"));
    ASSERT_TRUE(cap && ring);
    // A category of blanks counts as absent, so the item's name is used instead.
    EXPECT_EQ(cap->cooldownCategory(), "Cap");
    EXPECT_EQ(ring->cooldownCategory(), "Jewel");
    // {CATEGORY} prints the equipment category "Head" and not the cooldown category. The cooldown
    // appears without padding zeros, and the negative bonus keeps its sign.
    EXPECT_EQ(cap->ToolTip(), "Cap Head 1.5 1 2 3 -4 5");
}
