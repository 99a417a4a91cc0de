/*
 * Keeps the cooldown that usable items share: the checks read the time left under a category key
 * and the uses start it under that same key. The slot index and the aim play no part here, so a
 * subclass has to test those itself.
 */
#include "player/kinds/UsableItem.h"

#include "core/Extensions.h"
#include "core/JsonField.h"
#include "items/ToolTipText.h"
#include "player/Player.h"

namespace kestrow {

// Pure virtual in the class, yet it needs this body because every subclass destructor calls it.
UsableItem::~UsableItem() = default;

const std::string& UsableItem::cooldownCategory() const {
    // Two potions whose category is blank or only spaces cool down apart, each under its own name.
    return Extensions::IsNullOrWhiteSpace(_cooldownCategory) ? name() : _cooldownCategory;
}

// The cooldowns ask nothing of the player but its item-user side, so the
// shared checks stay apart from the player's components.
Usability UsableItem::CooldownCheck(const ItemUser& user) const {
    // Exactly 0 left already counts as usable.
    return user.GetItemCooldown(cooldownCategory()) > 0 ? Usability::Cooldown : Usability::Usable;
}

void UsableItem::StartCooldown(ItemUser& user) const {
    // With `cooldown` at 0 the call is skipped, so a cooldown already running in the category is
    // not overwritten.
    if (cooldown > 0) user.SetItemCooldown(cooldownCategory(), cooldown);
}

Usability UsableItem::CanUseInventory(Player& player, int32_t) const {
    return CooldownCheck(player);
}

Usability UsableItem::CanUseHotbar(Player& player, int32_t, const Vector3&) const {
    return CooldownCheck(player);
}

void UsableItem::UseInventory(Player& player, int32_t) const {
    StartCooldown(player);
}

void UsableItem::UseHotbar(Player& player, int32_t, const Vector3&) const {
    StartCooldown(player);
}

void UsableItem::OnUsedInventory(Player&) const {}

void UsableItem::OnUsedHotbar(Player&, const Vector3&) const {}

std::string UsableItem::ToolTip() const {
    // Fills in the configured duration, not the time left.
    return ToolTipText(ScriptableItem::ToolTip()).Fill("{COOLDOWN}", cooldown).str();
}

void UsableItem::Load(const nlohmann::json& json) {
    ScriptableItem::Load(json);
    JsonField::Read(json, "category", category);
    JsonField::Read(json, "keepUsingWhileButtonDown", keepUsingWhileButtonDown);
    JsonField::Read(json, "successfulUseSound", successfulUseSound);
    JsonField::Read(json, "failedUseSound", failedUseSound);
    JsonField::Read(json, "emptySound", emptySound);
    JsonField::Read(json, "cooldown", cooldown);
    JsonField::Read(json, "_cooldownCategory", _cooldownCategory);
    JsonField::Read(json, "shoulderLookAtWhileHolding", shoulderLookAtWhileHolding);
    JsonField::Read(json, "useDirectly", useDirectly);
}

}  // namespace kestrow
