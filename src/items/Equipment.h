#pragma once
// An item container of worn items that turns them into stat bonuses: health,
// hydration, nutrition, damage and defence. Each bonus is the flat sum over
// the worn items that are not broken; a broken helmet protects nobody. The
// vitals and the combat component find it through the bonus interfaces.
//
// `health` is wired by the concrete equipment (the player's); this class only
// carries the reference.
#include <cstdint>

#include "items/ItemContainer.h"
#include "items/WornItemBonuses.h"
#include "vitals/ICombatBonus.h"
#include "vitals/IHealthBonus.h"
#include "vitals/IHydrationBonus.h"
#include "vitals/INutritionBonus.h"

namespace kestrow {

class Health;
class Inventory;

class Equipment : public ItemContainer,
                  public IHealthBonus,
                  public IHydrationBonus,
                  public INutritionBonus,
                  public ICombatBonus {
  public:
    ~Equipment() override = 0;

    Health* health = nullptr;
    Inventory* inventory = nullptr;

    // Bonuses are flat: the base values are not used.
    int32_t GetHealthBonus(int32_t baseHealth) override;
    int32_t GetHealthRecoveryBonus() override { return 0; }
    int32_t GetHydrationBonus(int32_t baseHydration) override;
    int32_t GetHydrationRecoveryBonus() override { return 0; }
    int32_t GetNutritionBonus(int32_t baseNutrition) override;
    int32_t GetNutritionRecoveryBonus() override { return 0; }
    int32_t GetDamageBonus() override;
    int32_t GetDefenseBonus() override;

  private:
    // The five sums over the worn items, valid for one revision of the slots
    // and one set of item definitions. The vitals read them many times a
    // frame; the slots change seldom.
    struct Sums {
        uint64_t revision = 0;
        const void* registry = nullptr;
        bool built = false;
        bool known = false;
        int32_t health = 0, hydration = 0, nutrition = 0, damage = 0, defense = 0;
    };
    const Sums& CurrentSums() const;
    int32_t Sum(int32_t WornItemBonuses::*bonus) const;

    mutable Sums sums_;
};

}  // namespace kestrow
