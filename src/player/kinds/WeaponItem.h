#pragma once
// A usable kind that only works from the selected hotbar slot: it has a reach,
// a damage and the upper-body pose it is held in. Its kinds decide what a use
// does on the server (swing, shot, projectile) and how observers replay it.
#include <cstdint>
#include <string>

#include "player/kinds/UsableItem.h"

namespace kestrow {

class Player;

class WeaponItem : public UsableItem {
  public:
    ~WeaponItem() override = 0;

    float attackRange = 20;  // metres
    int32_t damage = 10;
    std::string upperBodyAnimationParameter;  // the pose while it is held

    // Weapons never work from the inventory.
    Usability CanUseInventory(Player& player, int32_t inventoryIndex) const override;
    void UseInventory(Player& player, int32_t inventoryIndex) const override {}

    std::string ToolTip() const override;
    void Load(const nlohmann::json& json) override;

  protected:
    // The shared rule under every weapon kind: Cooldown while the reload runs.
    static bool Reloading(const Player& player);
};

}  // namespace kestrow
