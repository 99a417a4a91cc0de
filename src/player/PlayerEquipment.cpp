#include "player/PlayerEquipment.h"

#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "vitals/Health.h"

namespace kestrow {

// Equipment sits below the vitals and cannot name Health; its concrete kind wires it.
KESTROW_COMPONENT(PlayerEquipment) {
    type.Base<Equipment>();
    type.Ref("health", &Equipment::health);
    type.Ref("animator", &PlayerEquipment::animator);
    type.Field("slotInfo", &PlayerEquipment::slotInfo);
}

std::vector<ItemSlot> PlayerEquipment::DefaultSlots() const {
    std::vector<ItemSlot> result(slotInfo.size());
    for (size_t i = 0; i < slotInfo.size(); ++i)
        if (const ScriptableItem* item = slotInfo[i].defaultItem.item)
            result[i] = ItemSlot{Item(*item), slotInfo[i].defaultItem.amount};
    return result;
}

void PlayerEquipment::Awake() {
    for (EquipmentInfo& info : slotInfo)
        if (info.defaultItem.item && info.defaultItem.amount == 0) info.defaultItem.amount = 1;
}

}  // namespace kestrow
