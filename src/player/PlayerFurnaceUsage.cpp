/*
 * Carries out item moves between the player's inventory and a furnace's three slots. On the owning
 * client a drag message is routed to the furnace under the player's aim, and Drag compares the two
 * slots to pick one command. Each command body passes through Checked, which returns the furnace
 * or logs a refusal. Swaps and merges then share Exchange, while moving a result into an empty
 * slot has its own body. The client's choice is only a proposal, as the server reads both slots
 * again.
 */
#include "player/PlayerFurnaceUsage.h"

#include <array>
#include <string>

#include "items/SlotMoves.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/World.h"
#include "player/Interactable.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "player/UnsavedTransfers.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerFurnaceUsage) {
    type.Base<NetworkBehaviour>();
    type.Ref("health", &PlayerFurnaceUsage::health);
    type.Ref("look", &PlayerFurnaceUsage::look);
    type.Ref("interaction", &PlayerFurnaceUsage::interaction);
    type.Ref("inventory", &PlayerFurnaceUsage::inventory);
}

// Callers may use inventory and slots[inventoryIndex] without further tests once this returns a
// furnace, since null is returned if any check fails. The command name is used only for the log
// line.
FurnaceSlots* PlayerFurnaceUsage::Checked(const char* command, GameObject* object,
                                          int32_t inventoryIndex) {
    // Returns null itself, so each check can log and leave in one statement. It captures by
    // reference and must not outlive this call.
    auto refuse = [&](const std::string& why) -> FurnaceSlots* {
        LogForOwner(LogLevel::Warning,
                    std::string(command) + " refused for " + name() + ": " + why);
        return nullptr;
    };
    // A null object ends up as "no furnace", which is why the distance test below may dereference
    // object.
    FurnaceSlots* furnace = object ? object->GetComponent<FurnaceSlots>() : nullptr;
    if (!furnace) return refuse("no furnace");
    if (!look || !health || !inventory || !interaction) return refuse("the player is incomplete");
    // Written as a negated <= so that a distance that is not a number is refused too: NaN <= range
    // is false, while a plain > test would have let it pass.
    if (!(math::Distance(look->headPosition(), object->transform().position()) <=
          interaction->range))
        return refuse("the furnace is out of reach");
    if (health->current() <= 0) return refuse("dead players cannot move items");
    if (inventoryIndex < 0 || inventoryIndex >= inventory->slots.size())
        return refuse("no inventory slot " + std::to_string(inventoryIndex));
    // Noted only after every check has passed, but before the move is tried, so a command whose
    // move turns out impossible is noted as well.
    UnsavedTransfers::Of(world()).Note(name(), UnsavedTransfers::Kind::Furnace, object->name());
    return furnace;
}

void PlayerFurnaceUsage::Exchange(const char* command, GameObject* object, int32_t inventoryIndex,
                                  FurnaceSlots::Which which, bool merge, bool intoFurnace,
                                  bool cancel) {
    FurnaceSlots* furnace = Checked(command, object, inventoryIndex);
    if (!furnace) return;
    // Comes before GetSlot, so the move is worked out from whatever the cancel leaves in the
    // furnace.
    if (cancel) furnace->CancelBaking();
    // Both slots are held as copies, so the new contents are worked out in full before either side
    // is written.
    const ItemSlot held = inventory->slots[inventoryIndex];
    const ItemSlot there = furnace->GetSlot(which);
    std::optional<SlotPair> moved;
    // All three branches must yield the same orientation, with the inventory's new content as
    // source. Merging out of the furnace calls Merge with the furnace first, so its pair is turned
    // round: 3 in the furnace merged fully onto 5 in the inventory gives source 0 and target 8,
    // which becomes source 8 and target 0.
    if (!merge)
        moved = SlotMoves::Swap(held, there);
    else if (intoFurnace)
        moved = SlotMoves::Merge(held, there);
    else if (auto out = SlotMoves::Merge(there, held))
        moved = SlotPair{out->target, out->source};
    // An impossible move writes neither side, so items are neither lost nor doubled.
    if (!moved) return;
    // source is the inventory's side, target the furnace's.
    inventory->slots.Set(inventoryIndex, moved->source);
    furnace->SetSlot(which, moved->target);
}

// The last three arguments are merge, intoFurnace and cancel. For a swap intoFurnace has no
// effect, because the exchange is the same in both directions.
void PlayerFurnaceUsage::SwapInventoryFurnaceIngredient(GameObject* object, int32_t index) {
    Exchange("CmdSwapInventoryFurnaceIngredient", object, index, FurnaceSlots::Ingredient, false,
             true, true);
}

void PlayerFurnaceUsage::SwapInventoryFurnaceFuel(GameObject* object, int32_t index) {
    Exchange("CmdSwapInventoryFurnaceFuel", object, index, FurnaceSlots::Fuel, false, true, true);
}

void PlayerFurnaceUsage::MergeInventoryFurnaceIngredient(GameObject* object, int32_t index) {
    Exchange("CmdMergeInventoryFurnaceIngredient", object, index, FurnaceSlots::Ingredient, true,
             true, true);
}

void PlayerFurnaceUsage::MergeInventoryFurnaceFuel(GameObject* object, int32_t index) {
    Exchange("CmdMergeInventoryFurnaceFuel", object, index, FurnaceSlots::Fuel, true, true, true);
}

// With intoFurnace false the furnace slot is the source. The bake is still cancelled, since taking
// ingredients out changes what it works on.
void PlayerFurnaceUsage::MergeFurnaceIngredientInventory(GameObject* object, int32_t index) {
    Exchange("CmdMergeFurnaceIngredientInventory", object, index, FurnaceSlots::Ingredient, true,
             false, true);
}

void PlayerFurnaceUsage::MergeFurnaceFuelInventory(GameObject* object, int32_t index) {
    Exchange("CmdMergeFurnaceFuelInventory", object, index, FurnaceSlots::Fuel, true, false, true);
}

// Taking out the result never disturbs a running bake.
void PlayerFurnaceUsage::MergeFurnaceResultInventory(GameObject* object, int32_t index) {
    Exchange("CmdMergeFurnaceResultInventory", object, index, FurnaceSlots::Result, true, false,
             false);
}

void PlayerFurnaceUsage::MoveFurnaceResultInventory(GameObject* object, int32_t index) {
    FurnaceSlots* furnace = Checked("CmdMoveFurnaceResultInventory", object, index);
    if (!furnace) return;
    const ItemSlot result = furnace->GetSlot(FurnaceSlots::Result);
    // Tested again because the slots may have changed since the client chose this command.
    // Requiring an empty inventory slot keeps this a one-way move; a swap could have put an
    // inventory item into the result slot.
    if (inventory->slots[index].amount != 0 || result.amount <= 0) return;
    inventory->slots.Set(index, result);
    furnace->SetSlot(FurnaceSlots::Result, ItemSlot{});
}

// Null when nothing is aimed at, when the target is not a NetworkBehaviour, or when its object has
// no FurnaceSlots component. The dynamic_cast accepts a null pointer, so the first case needs no
// test of its own.
GameObject* PlayerFurnaceUsage::Target() const {
    Interactable* aimed = interaction ? interaction->current() : nullptr;
    auto* networked = dynamic_cast<NetworkBehaviour*>(aimed);
    if (!networked || !networked->gameObject().GetComponent<FurnaceSlots>()) return nullptr;
    return &networked->gameObject();
}

void PlayerFurnaceUsage::Awake() {
    using Pair = std::array<int, 2>;
    // Adapts a handler to the message's pair of indices. The target is looked up when the message
    // arrives and not at registration, and a drag with no furnace under the aim is dropped. The
    // handler is captured by value because route's own call has ended by then.
    auto route = [this](void (Self::*handler)(GameObject&, int32_t, int32_t)) {
        return [this, handler](const Pair& p) {
            if (GameObject* furnace = Target()) (this->*handler)(*furnace, p[0], p[1]);
        };
    };
    HandleMessage<Pair>("OnDragAndDrop_InventorySlot_FurnaceIngredientSlot",
                        route(&Self::OnDragAndDrop_InventorySlot_FurnaceIngredientSlot));
    HandleMessage<Pair>("OnDragAndDrop_FurnaceIngredientSlot_InventorySlot",
                        route(&Self::OnDragAndDrop_FurnaceIngredientSlot_InventorySlot));
    HandleMessage<Pair>("OnDragAndDrop_InventorySlot_FurnaceFuelSlot",
                        route(&Self::OnDragAndDrop_InventorySlot_FurnaceFuelSlot));
    HandleMessage<Pair>("OnDragAndDrop_FurnaceFuelSlot_InventorySlot",
                        route(&Self::OnDragAndDrop_FurnaceFuelSlot_InventorySlot));
    // The result slot has a message only for dragging out; none is registered for dropping
    // something onto it.
    HandleMessage<Pair>("OnDragAndDrop_FurnaceResultSlot_InventorySlot",
                        route(&Self::OnDragAndDrop_FurnaceResultSlot_InventorySlot));
}

// Chooses the command from the client's view of both slots and changes nothing itself. For
// ingredient and fuel, slots that cannot merge are swapped whichever way the drag went, so
// intoFurnace matters only for merges.
void PlayerFurnaceUsage::Drag(GameObject& object, int32_t inventoryIndex, FurnaceSlots::Which which,
                              bool intoFurnace) {
    FurnaceSlots* furnace = object.GetComponent<FurnaceSlots>();
    if (!furnace || !inventory || inventoryIndex < 0 || inventoryIndex >= inventory->slots.size())
        return;
    const ItemSlot& held = inventory->slots[inventoryIndex];
    const ItemSlot there = furnace->GetSlot(which);
    const bool merge = SlotMoves::CanMerge(held, there);
    // Results are never swapped: they merge onto a matching stack or move into an empty slot.
    // Dragging a result onto a different item sends nothing.
    if (which == FurnaceSlots::Result) {
        if (there.amount <= 0) return;
        if (merge)
            CmdMergeFurnaceResultInventory(&object, inventoryIndex);
        else if (held.amount == 0)
            CmdMoveFurnaceResultInventory(&object, inventoryIndex);
        return;
    }
    const bool ingredient = which == FurnaceSlots::Ingredient;
    if (!merge) {
        if (ingredient)
            CmdSwapInventoryFurnaceIngredient(&object, inventoryIndex);
        else
            CmdSwapInventoryFurnaceFuel(&object, inventoryIndex);
    } else if (intoFurnace) {
        if (ingredient)
            CmdMergeInventoryFurnaceIngredient(&object, inventoryIndex);
        else
            CmdMergeInventoryFurnaceFuel(&object, inventoryIndex);
    } else {
        if (ingredient)
            CmdMergeFurnaceIngredientInventory(&object, inventoryIndex);
        else
            CmdMergeFurnaceFuelInventory(&object, inventoryIndex);
    }
}

// The inventory index is the first number when dragging into the furnace and the second when
// dragging out; the unnamed parameter is the furnace side.
void PlayerFurnaceUsage::OnDragAndDrop_InventorySlot_FurnaceIngredientSlot(GameObject& furnace,
                                                                           int32_t from, int32_t) {
    Drag(furnace, from, FurnaceSlots::Ingredient, true);
}

void PlayerFurnaceUsage::OnDragAndDrop_FurnaceIngredientSlot_InventorySlot(GameObject& furnace,
                                                                           int32_t, int32_t to) {
    Drag(furnace, to, FurnaceSlots::Ingredient, false);
}

void PlayerFurnaceUsage::OnDragAndDrop_InventorySlot_FurnaceFuelSlot(GameObject& furnace,
                                                                     int32_t from, int32_t) {
    Drag(furnace, from, FurnaceSlots::Fuel, true);
}

void PlayerFurnaceUsage::OnDragAndDrop_FurnaceFuelSlot_InventorySlot(GameObject& furnace, int32_t,
                                                                     int32_t to) {
    Drag(furnace, to, FurnaceSlots::Fuel, false);
}

void PlayerFurnaceUsage::OnDragAndDrop_FurnaceResultSlot_InventorySlot(GameObject& furnace, int32_t,
                                                                       int32_t to) {
    Drag(furnace, to, FurnaceSlots::Result, false);
}

}  // namespace kestrow
