/*
 * Adds reach, damage and a held pose to the usable kind, refuses inventory use, and extends the
 * base tooltip and loading.
 */
#include "player/kinds/WeaponItem.h"

#include "core/JsonField.h"
#include "items/ToolTipText.h"
#include "player/Player.h"
#include "player/PlayerReloading.h"

namespace kestrow {

WeaponItem::~WeaponItem() = default;

Usability WeaponItem::CanUseInventory(Player& player, int32_t inventoryIndex) const {
    // Refused whatever the cooldown, which is not even looked up.
    return Usability::Never;
}

bool WeaponItem::Reloading(const Player& player) {
    // A player without a reloading component counts as not reloading.
    return player.reloading && player.reloading->ReloadTimeRemaining() > 0;
}

std::string WeaponItem::ToolTip() const {
    // The base text comes with {COOLDOWN} already filled.
    return ToolTipText(UsableItem::ToolTip())
        .Fill("{ATTACKRANGE}", attackRange)
        .Fill("{DAMAGE}", damage)
        .str();
}

void WeaponItem::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    JsonField::Read(json, "attackRange", attackRange);
    JsonField::Read(json, "damage", damage);
    JsonField::Read(json, "upperBodyAnimationParameter", upperBodyAnimationParameter);
}

}  // namespace kestrow
