/*
 * Applies a consumable's fixed amounts to the user's vitals and then takes one item from the stack
 * it was used from. The inventory and hotbar uses follow the same path, the base use, ApplyEffects
 * and TakeOne, and differ only in the slot list they change. The amounts come from this shared
 * definition, not from the slot, so emptying the stack cannot alter the effect.
 */
#include "player/kinds/PotionItem.h"

#include "core/JsonField.h"
#include "core/KindRegistry.h"
#include "items/ToolTipText.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableItem, PotionItem);

namespace {

// One item fewer in the slot the use came from; the server checked the slot
// before the use, so it still holds the potion.
void TakeOne(SyncListItemSlot& slots, int32_t index) {
    // An index outside the list changes nothing. Otherwise a copy is reduced and stored back at
    // the same index, so a stack of 3 becomes 2 and the other slots keep their positions.
    if (index < 0 || index >= slots.size()) return;
    ItemSlot slot = slots[index];
    slot.DecreaseAmount(1);
    slots.Set(index, slot);
}

}  // namespace

void PotionItem::ApplyEffects(Player& player) const {
    ItemUser& user = player;
    user.AddToVital(ItemUserVital::Health, usageHealth);
    user.AddToVital(ItemUserVital::Hydration, usageHydration);
    user.AddToVital(ItemUserVital::Nutrition, usageNutrition);
}

void PotionItem::UseInventory(Player& player, int32_t inventoryIndex) const {
    UsableItem::UseInventory(player, inventoryIndex);
    ApplyEffects(player);
    if (player.inventory) TakeOne(player.inventory->slots, inventoryIndex);
}

void PotionItem::UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const {
    UsableItem::UseHotbar(player, hotbarIndex, lookAt);
    ApplyEffects(player);
    if (player.hotbar) TakeOne(player.hotbar->slots, hotbarIndex);
}

std::string PotionItem::ToolTip() const {
    return ToolTipText(UsableItem::ToolTip())
        .Fill("{USAGEHEALTH}", usageHealth)
        .Fill("{USAGEHYDRATION}", usageHydration)
        .Fill("{USAGENUTRITION}", usageNutrition)
        .str();
}

void PotionItem::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    JsonField::Read(json, "usageHealth", usageHealth);
    JsonField::Read(json, "usageHydration", usageHydration);
    JsonField::Read(json, "usageNutrition", usageNutrition);
}

}  // namespace kestrow
