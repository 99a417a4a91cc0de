#include "items/Equipment.h"

#include <algorithm>
#include <limits>

#include "items/Inventory.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

Equipment::~Equipment() = default;

// Summed wide and clamped, so that absurd authored bonuses saturate instead of
// wrapping around. The vitals ask every tick, so a worn item whose definition
// is gone counts as nothing rather than logging each time.
int32_t Equipment::Sum(int32_t WornItemBonuses::*bonus) const {
    int64_t total = 0;
    for (const ItemSlot& slot : slots) {
        if (slot.amount <= 0) continue;
        const auto* worn = dynamic_cast<const WornItemBonuses*>(slot.item.TryData());
        if (worn && slot.item.CheckDurability()) total += worn->*bonus;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Every write to a slot (equipping, taking off, wear, a received change)
// moves the list's revision, so the sums are computed again on the next read.
const Equipment::Sums& Equipment::CurrentSums() const {
    const ItemRegistry& registry = ScriptableItem::dict();
    if (sums_.known && sums_.revision == slots.revision() && sums_.registry == &registry &&
        sums_.built == registry.built())
        return sums_;
    sums_.health = Sum(&WornItemBonuses::healthBonus);
    sums_.hydration = Sum(&WornItemBonuses::hydrationBonus);
    sums_.nutrition = Sum(&WornItemBonuses::nutritionBonus);
    sums_.damage = Sum(&WornItemBonuses::damageBonus);
    sums_.defense = Sum(&WornItemBonuses::defenseBonus);
    sums_.revision = slots.revision();
    sums_.registry = &registry;
    sums_.built = registry.built();
    sums_.known = true;
    return sums_;
}

int32_t Equipment::GetHealthBonus(int32_t baseHealth) {
    return CurrentSums().health;
}

int32_t Equipment::GetHydrationBonus(int32_t baseHydration) {
    return CurrentSums().hydration;
}

int32_t Equipment::GetNutritionBonus(int32_t baseNutrition) {
    return CurrentSums().nutrition;
}

int32_t Equipment::GetDamageBonus() {
    return CurrentSums().damage;
}

int32_t Equipment::GetDefenseBonus() {
    return CurrentSums().defense;
}

KESTROW_COMPONENT(Equipment) {
    type.Base<ItemContainer>();
    type.Ref("inventory", &Equipment::inventory);
}

}  // namespace kestrow
