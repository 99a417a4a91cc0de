#include "items/Equipment.h"

#include <algorithm>
#include <limits>

#include "items/EquipmentItem.h"
#include "items/Inventory.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

Equipment::~Equipment() = default;

// Summed wide and clamped, so that absurd authored bonuses saturate instead of
// wrapping around. The vitals ask every tick, so a worn item whose definition
// is gone counts as nothing rather than logging each time.
int32_t Equipment::Sum(int32_t EquipmentItem::*bonus) const {
    int64_t total = 0;
    for (const ItemSlot& slot : slots) {
        if (slot.amount <= 0) continue;
        const auto* worn = dynamic_cast<const EquipmentItem*>(slot.item.TryData());
        if (worn && slot.item.CheckDurability()) total += worn->*bonus;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t Equipment::GetHealthBonus(int32_t baseHealth) {
    return Sum(&EquipmentItem::healthBonus);
}

int32_t Equipment::GetHydrationBonus(int32_t baseHydration) {
    return Sum(&EquipmentItem::hydrationBonus);
}

int32_t Equipment::GetNutritionBonus(int32_t baseNutrition) {
    return Sum(&EquipmentItem::nutritionBonus);
}

int32_t Equipment::GetDamageBonus() {
    return Sum(&EquipmentItem::damageBonus);
}

int32_t Equipment::GetDefenseBonus() {
    return Sum(&EquipmentItem::defenseBonus);
}

KESTROW_COMPONENT(Equipment) {
    type.Base<ItemContainer>();
    type.Ref("inventory", &Equipment::inventory);
}

}  // namespace kestrow
