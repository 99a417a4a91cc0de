#pragma once
// The definition kind of every item that can be used (equipment, potions,
// weapons, building pieces): its category, its cooldown and the flags the
// hotbar reads. Not a kind of its own in the data: only its subclasses are.
//
// The use checks and use operations (CanUseInventory, UseHotbar, ...) arrive
// with the player components that drive them; this level holds what the
// containers and the player's cooldown store already need.
#include <string>

#include "items/ScriptableItem.h"

namespace kestrow {

class UsableItem : public ScriptableItem {
  public:
    ~UsableItem() override = 0;

    std::string category;  // worn-item slots and hotbar body places match it by prefix
    bool keepUsingWhileButtonDown = false;
    std::string successfulUseSound;  // clip names
    std::string failedUseSound;
    std::string emptySound;
    float cooldown = 0;  // seconds started by a use; 0 starts none
    std::string _cooldownCategory;
    bool shoulderLookAtWhileHolding = false;
    bool useDirectly = false;

    // Items that name the same category share one cooldown per player; a
    // blank category falls back to the definition's own name.
    const std::string& cooldownCategory() const;

    std::string ToolTip() const override;
    void Load(const nlohmann::json& json) override;
};

}  // namespace kestrow
