// The hotbar's server side and reloading on a running server: selection,
// moves, wear from damage, the held model, and loading rounds.
#include <gtest/gtest.h>

#include "FightingArena.h"
#include "platform/net/NetworkTime.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerReloading.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Runs the hotbar directly on the arena's server world: a test writes slots through the player's
// components, calls a hotbar method and reads the result at once, stepping the session only where
// a frame has to pass. Reloading and Wearing derive from this fixture, so they start with the same
// fresh player and add readers for the slots they work on.
struct Hotbar : ::testing::Test {
    FightingArena arena;
    Player* player = nullptr;
    PlayerHotbar* hotbar = nullptr;

    // The hotbar pointer comes from the player, so the player has to be made first. The step gives
    // the new player one frame before the test body touches it.
    void SetUp() override {
        player = arena.Survivor("Ash");
        hotbar = player->hotbar;
        arena.session->Step();
    }
    // Each call builds a new item from its definition. An amount of 0 is allowed and gives a slot
    // that names a kind but holds nothing, which the reload tests use as an empty stack.
    ItemSlot Stack(const std::string& item, int32_t amount) {
        return ItemSlot{Item(arena.Definition(item)), amount};
    }
    // Reads the server's network time, the clock in which reloadTimeEnd is expressed, so a test
    // can add seconds to it or compare against it.
    double now() { return NetworkTime::Now(arena.server()); }
};

}  // namespace

TEST_F(Hotbar, SelectionIsRefusedWhileReloadingButNotForTheDead) {
    hotbar->Select(3);
    EXPECT_EQ(hotbar->selection.get(), 3);
    // The slots run from 0 to 9, so 10 and -1 are the nearest indices outside on either side. Both
    // calls must leave the earlier selection of 3 in place.
    hotbar->Select(10);
    hotbar->Select(-1);
    EXPECT_EQ(hotbar->selection.get(), 3) << "outside the slots";
    // Writing the end time is enough to make a reload run, so no weapon or rounds are needed here.
    player->reloading->reloadTimeEnd = now() + 1;
    hotbar->Select(4);
    EXPECT_EQ(hotbar->selection.get(), 3) << "a reload runs";
    // The advance of 1.1 outlasts the one second set above. Without it the next Select would still
    // be refused for the reload, and the check on health would show nothing.
    arena.server().Advance(1.1);
    player->health->SetCurrent(0);
    hotbar->Select(4);
    EXPECT_EQ(hotbar->selection.get(), 4) << "selection does not test health";
}

TEST_F(Hotbar, DamageWearsEveryHeldItemDownToZero) {
    Item sword(arena.Definition("TestSword"));
    sword.durability = 20;
    hotbar->slots.Set(0, ItemSlot{sword, 1});
    hotbar->slots.Set(1, Stack("TestRound", 5));  // no durability
    // The damage of 30 is more than the sword's durability of 20, so the result must stop at 0
    // instead of going negative. The second call starts from 0 and must stay there.
    hotbar->OnReceivedDamage(nullptr, 30);
    EXPECT_EQ(hotbar->slots[0].item.durability, 0);
    hotbar->OnReceivedDamage(nullptr, 30);
    EXPECT_EQ(hotbar->slots[0].item.durability, 0);
    EXPECT_EQ(hotbar->slots[1].item.durability, 0);
    EXPECT_EQ(hotbar->slots[1].amount, 5);
}

TEST_F(Hotbar, OnlyUsableKindsComeFromTheInventory) {
    player->inventory->slots.Set(0, Stack("Wood", 5));
    player->inventory->slots.Set(1, Stack("TestSword", 1));
    hotbar->slots.Set(0, Stack("TestRifle", 1));
    // The first index is the inventory slot and the second the hotbar slot. A refused swap has to
    // leave both sides as they were, so the rifle stays where it is.
    hotbar->SwapInventoryHotbar(0, 0);
    EXPECT_EQ(hotbar->slots[0].item.data().name(), "TestRifle") << "wood is not usable";
    hotbar->SwapInventoryHotbar(1, 0);
    EXPECT_EQ(hotbar->slots[0].item.data().name(), "TestSword");
    EXPECT_EQ(player->inventory->slots[1].item.data().name(), "TestRifle");
    // An empty slot counts as allowed although it holds no usable kind.
    EXPECT_TRUE(PlayerHotbar::IsAllowedOnHotbar(ItemSlot{}));
}

TEST_F(Hotbar, SplitAndMergeInsideTheHotbar) {
    hotbar->slots.Set(0, Stack("TestRound", 5));
    // Half of the stack moves, rounded down: of 5 rounds 2 go to slot 1 and 3 stay in slot 0.
    hotbar->HotbarSplit(0, 1);
    EXPECT_EQ(hotbar->slots[0].amount, 3);
    EXPECT_EQ(hotbar->slots[1].amount, 2);
    hotbar->HotbarSplit(1, 0);
    EXPECT_EQ(hotbar->slots[0].amount, 3) << "onto a non-empty slot nothing changes";
    // The first index is the source: its 2 rounds join the 3 in slot 0, which makes 5, and the
    // source is left with 0.
    hotbar->HotbarMerge(1, 0);
    EXPECT_EQ(hotbar->slots[0].amount, 5);
    EXPECT_EQ(hotbar->slots[1].amount, 0);
    hotbar->SwapHotbarHotbar(0, 0);
    EXPECT_EQ(hotbar->slots[0].amount, 5) << "a slot never swaps with itself";
}

TEST_F(Hotbar, SelectingAnEmptySlotTakesTheHeldModelOffTheMountWithinTheFrame) {
    arena.Hold(*player, "TestBow", 0);
    arena.session->Step();
    Transform& mount = *player->equipment->weaponMount;
    ASSERT_EQ(mount.childCount(), 1u);
    EXPECT_EQ(mount.GetChild(0)->gameObject().name(), "TestBowModel");
    // The address is kept because a rebuilt model would carry the same name, so comparing names
    // could not show that the object was left alone.
    GameObject* model = &mount.GetChild(0)->gameObject();
    arena.session->Step();
    EXPECT_EQ(&mount.GetChild(0)->gameObject(), model) << "the same kind keeps its model";
    // Slot 1 was never filled. The selection is written directly, so the model has to follow the
    // value itself and not a call to Select.
    hotbar->selection = 1;
    arena.session->Step();
    // A single step lies between the change and this check, so the old model must already be off
    // the mount when that frame ends.
    EXPECT_EQ(mount.childCount(), 0u);
}

// --- reloading ----------------------------------------------------------------

namespace {

// Adds a one-call reload: the weapon goes into hotbar slot 0 and the rounds into inventory slot 2,
// and then the reload is asked for with those two indices. loaded() and left() read the same two
// slots, so they are meaningful only for tests that keep to this layout. No step is needed, as the
// server changes the slots during the call.
struct Reloading : Hotbar {
    void Load(int32_t loaded, const ItemSlot& ammo, const std::string& weapon = "TestPistol") {
        arena.Hold(*player, weapon, 0, loaded);
        player->inventory->slots.Set(2, ammo);
        player->reloading->ReloadWeaponOnHotbar(2, 0);
    }
    int32_t loaded() { return hotbar->slots[0].item.ammo; }
    int32_t left() { return player->inventory->slots[2].amount; }
};

}  // namespace

TEST_F(Reloading, RoundsMoveAsFarAsTheStackAndTheMagazineAllow) {
    struct Case {
        int32_t loaded, stack, loadedAfter, leftAfter;
    };
    // The magazine holds 30. With 25 loaded there is room for 5: a stack of 3 goes in whole and
    // gives 28 with 0 left, while a stack of 50 gives 5, which makes 30 with 45 left.
    for (Case c : {Case{25, 3, 28, 0}, Case{25, 50, 30, 45}}) {
        SCOPED_TRACE(std::to_string(c.loaded) + " + " + std::to_string(c.stack));
        // Both cases share one player, and a reload takes 2 seconds. Advancing by 3 ends the first
        // case's reload before the second begins, and the start time must be read after that.
        arena.server().Advance(3);
        const double before = now();
        Load(c.loaded, Stack("TestRound", c.stack));
        EXPECT_EQ(loaded(), c.loadedAfter);
        EXPECT_EQ(left(), c.leftAfter);
        EXPECT_DOUBLE_EQ(player->reloading->reloadTimeEnd.get(), before + 2);
        EXPECT_GT(player->reloading->ReloadTimeRemaining(), 1.9f);
    }
}

TEST_F(Reloading, NothingHappensForAFullWeaponTheWrongRoundsOrNoRounds) {
    struct Case {
        const char* what;
        int32_t loaded;
        ItemSlot ammo;
        const char* weapon;
    };
    // Each row breaks one condition: a magazine already at 30, a weapon that takes no rounds,
    // rounds of another kind, the right kind with an amount of 0, and an item that is no
    // ammunition.
    const Case cases[] = {{"full", 30, Stack("TestRound", 5), "TestPistol"},
                          {"needs none", 0, Stack("TestRound", 5), "TestRifle"},
                          {"other rounds", 0, Stack("OtherRound", 5), "TestPistol"},
                          {"empty stack", 0, Stack("TestRound", 0), "TestPistol"},
                          {"not ammunition", 0, Stack("Wood", 5), "TestPistol"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.loaded, c.ammo, c.weapon);
        EXPECT_EQ(loaded(), c.loaded);
        EXPECT_EQ(left(), c.ammo.amount);
        // The end time still has its initial 0, so a refused reload does not start the timer
        // either. That is also why the cases can follow each other without advancing the clock.
        EXPECT_EQ(player->reloading->reloadTimeEnd.get(), 0);
    }
}

TEST_F(Reloading, ADeadPlayerOrABadIndexLoadsNothing) {
    arena.Hold(*player, "TestPistol", 0, 0);
    player->inventory->slots.Set(2, Stack("TestRound", 5));
    // Each call has one bad index and one good one: 99 lies outside the inventory, then -1 lies
    // outside the hotbar. That way both arguments are tested separately.
    player->reloading->ReloadWeaponOnHotbar(99, 0);
    player->reloading->ReloadWeaponOnHotbar(2, -1);
    EXPECT_EQ(loaded(), 0);
    player->health->SetCurrent(0);  // death drops what the player carried
    // Weapon and rounds are put back after the death, so that being dead is the only thing left
    // that can stop the reload.
    arena.Hold(*player, "TestPistol", 0, 0);
    player->inventory->slots.Set(2, Stack("TestRound", 5));
    player->reloading->ReloadWeaponOnHotbar(2, 0);
    EXPECT_EQ(loaded(), 0);
    EXPECT_EQ(left(), 5);
}

TEST_F(Reloading, OnlyTheRightRoundsForAWeaponWithRoomCanBeLoaded) {
    Item pistol(arena.Definition("TestPistol"));
    EXPECT_TRUE(PlayerReloading::CanLoadAmmoIntoWeapon(Stack("TestRound", 1), pistol));
    // With 30 rounds the pistol is full, so the same rounds that were accepted a moment ago are
    // now refused.
    pistol.ammo = 30;
    EXPECT_FALSE(PlayerReloading::CanLoadAmmoIntoWeapon(Stack("TestRound", 1), pistol));
    EXPECT_FALSE(PlayerReloading::CanLoadAmmoIntoWeapon(Stack("TestRound", 1),
                                                        Item(arena.Definition("TestSword"))));
}

TEST_F(Reloading, AWeaponInTheInventoryLoadsFromAnotherInventorySlot) {
    Item pistol(arena.Definition("TestPistol"));
    pistol.ammo = 25;
    // The weapon lies in slot 5 and the rounds in slot 2, so left() can be used here too. The
    // pistol has room for 5 of the 50 rounds, which leaves 45.
    player->inventory->slots.Set(5, ItemSlot{pistol, 1});
    player->inventory->slots.Set(2, Stack("TestRound", 50));
    player->inventory->ReloadWeaponInInventory(2, 5);
    EXPECT_EQ(player->inventory->slots[5].item.ammo, 30);
    EXPECT_EQ(left(), 45);
    EXPECT_GT(player->reloading->ReloadTimeRemaining(), 0);
    player->inventory->ReloadWeaponInInventory(2, 5);
    EXPECT_EQ(left(), 45) << "a full weapon takes nothing";
}

// --- drops ---------------------------------------------------------------------

TEST_F(Hotbar, DeathDropsEveryHotbarStackAndADropNeedsALivingPlayerAndAStack) {
    // Two slots that are not neighbours are filled, so the loop after the death covers filled and
    // empty slots alike.
    hotbar->slots.Set(0, Stack("TestSword", 1));
    hotbar->slots.Set(3, Stack("TestRound", 7));
    hotbar->DropItemCommand(5);   // empty
    hotbar->DropItemCommand(42);  // no such slot
    EXPECT_EQ(hotbar->slots[3].amount, 7);
    hotbar->DropItemCommand(3);
    EXPECT_EQ(hotbar->slots[3].amount, 0);
    // The stack is put back because the command has just dropped it, and the death below should
    // find more than the sword.
    hotbar->slots.Set(3, Stack("TestRound", 7));
    player->health->SetCurrent(0);
    // There is no step after the health reached 0, so the drop has to happen within SetCurrent
    // itself.
    for (int32_t i = 0; i < hotbar->slots.size(); ++i)
        EXPECT_EQ(hotbar->slots[i].amount, 0) << i;
    // Slots can still be written after death. With a real stack in slot 1, the refused command
    // cannot be explained by an empty slot.
    hotbar->slots.Set(1, Stack("TestRound", 2));
    hotbar->DropItemCommand(1);
    EXPECT_EQ(hotbar->slots[1].amount, 2) << "the dead drop nothing by command";
}

// --- equipment -------------------------------------------------------------------

namespace {

// Reads item names by slot, from the body and from the inventory. The inherited player already
// wears starter gear, so Worn(1) has a value before a test puts anything on.
struct Wearing : Hotbar {
    PlayerEquipment* equipment() { return player->equipment; }
    const std::string& Worn(int32_t index) { return equipment()->slots[index].item.data().name(); }
    const std::string& Carried(int32_t index) {
        return player->inventory->slots[index].item.data().name();
    }
};

}  // namespace

// The Survivor wears a LeatherCap ("HeadLeather") and a ClothShirt ("ChestCloth").
TEST_F(Wearing, AnItemGoesOnlyIntoASlotWhoseCategoryBeginsItsOwn) {
    player->inventory->slots.Set(0, Stack("LeatherCap", 1));
    // A slot accepts an item whose category starts with the slot's own. The cap's HeadLeather does
    // not fit the chest, so neither side may change.
    equipment()->SwapInventoryEquip(0, 1);  // the chest
    EXPECT_EQ(Worn(1), "ClothShirt") << "a cap is no shirt";
    EXPECT_EQ(Carried(0), "LeatherCap");
    Item worn(arena.Definition("LeatherCap"));
    // Both caps have the same name, so a durability of 7 marks the old one and shows which of them
    // ended up where.
    worn.durability = 7;
    equipment()->slots.Set(0, ItemSlot{worn, 1});
    equipment()->SwapInventoryEquip(0, 0);
    EXPECT_EQ(equipment()->slots[0].item.durability,
              Item(arena.Definition("LeatherCap")).durability)
        << "the fresh cap is worn";
    EXPECT_EQ(player->inventory->slots[0].item.durability, 7) << "the old one is carried";

    player->inventory->slots.Set(1, Stack("Wood", 5));
    equipment()->SwapInventoryEquip(1, 0);
    EXPECT_EQ(Carried(1), "Wood") << "wood is worn nowhere";
    player->inventory->slots.Set(2, ItemSlot{});
    // Swapping with an empty inventory slot is how something is taken off: the shirt moves to
    // inventory slot 2 and the chest is left empty.
    equipment()->SwapInventoryEquip(2, 1);
    EXPECT_EQ(equipment()->slots[1].amount, 0) << "taken off into an empty slot";
    EXPECT_EQ(Carried(2), "ClothShirt");
}

TEST_F(Wearing, DamageWearsWornItemsAndDeathAndRespawnRepairNoneOfTheStarterGear) {
    // The trousers are not starter gear. They are put on so that the death below has one worn
    // piece to drop beside the two that stay.
    player->inventory->slots.Set(0, Stack("HideTrousers", 1));
    equipment()->SwapInventoryEquip(0, 2);
    ASSERT_EQ(Worn(2), "HideTrousers");
    equipment()->OnReceivedDamage(nullptr, 1000000);
    EXPECT_EQ(equipment()->slots[0].item.durability, 0);
    EXPECT_EQ(player->combat->defense(), 0) << "a worn-out cap gives nothing";
    player->health->SetCurrent(0);
    EXPECT_EQ(Worn(0), "LeatherCap") << "the starter cap stays on the body";
    EXPECT_EQ(Worn(1), "ClothShirt");
    EXPECT_EQ(equipment()->slots[2].amount, 0) << "the trousers were dropped";
    // OnRespawn is called directly. It must neither replace the worn-out cap with a fresh one nor
    // bring back the trousers.
    equipment()->OnRespawn();
    EXPECT_EQ(Worn(0), "LeatherCap");
    EXPECT_EQ(equipment()->slots[0].item.durability, 0) << "dying repairs nothing";
    EXPECT_EQ(equipment()->slots[2].amount, 0);
    // An amount of 0 could still leave the old kind in the slot, so the item itself is compared
    // with a default one.
    EXPECT_EQ(equipment()->slots[2].item, Item{}) << "fully empty";
}
