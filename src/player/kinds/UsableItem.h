#pragma once
// The definition kind of every item that can be used (equipment, potions,
// weapons, building pieces): its category, its cooldown and the flags the
// hotbar reads. Not a kind of its own in the data: only its subclasses are.
//
// The use contract, driven by the inventory (a click on a slot) and the
// hotbar (the primary button): the checks run on the client for feedback and
// again on the server on its own slots; the Use operations run on the server
// only and change state; the OnUsed operations run on every observing client
// and only show or play something.
#include <cstdint>
#include <string>

#include "items/ItemUser.h"
#include "items/ScriptableItem.h"
#include "items/Usability.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class Player;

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

    // Cooldown while the player's cooldown of this category runs, else Usable.
    virtual Usability CanUseInventory(Player& player, int32_t inventoryIndex) const;
    virtual Usability CanUseHotbar(Player& player, int32_t hotbarIndex,
                                   const Vector3& lookAt) const;
    // Server: starts the category's cooldown when `cooldown` is above 0. Kinds
    // that have an effect call this first, then apply it.
    virtual void UseInventory(Player& player, int32_t inventoryIndex) const;
    virtual void UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const;
    // Every observing client, after the server applied a use: effects only.
    virtual void OnUsedInventory(Player& player) const;
    virtual void OnUsedHotbar(Player& player, const Vector3& lookAt) const;

    std::string ToolTip() const override;
    void Load(const nlohmann::json& json) override;

  protected:
    Usability CooldownCheck(const ItemUser& user) const;
    void StartCooldown(ItemUser& user) const;
};

}  // namespace kestrow
