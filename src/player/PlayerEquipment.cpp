#include "player/PlayerEquipment.h"

#include "items/ScriptableItem.h"
#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "vitals/Health.h"

namespace kestrow {

// Equipment sits below the vitals and cannot name Health; its concrete kind wires it.
KESTROW_COMPONENT(PlayerEquipment) {
    type.Base<Equipment>();
    type.Ref("health", &Equipment::health);
    type.Ref("animator", &PlayerEquipment::animator);
    type.Field("slotInfo", &PlayerEquipment::slotInfo);
    type.Ref("weaponMount", &PlayerEquipment::weaponMount);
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

// Detached first, so the old model leaves the location in this frame although
// its destruction waits for the frame's end.
void PlayerEquipment::DetachAndDestroyFirstChild(Transform& location) {
    Transform* child = location.GetChild(0);
    if (!child) return;
    child->SetParent(nullptr);
    world().Destroy(&child->gameObject());
}

void PlayerEquipment::RefreshLocation(Transform& location, const ItemSlot& slot) {
    if (slot.amount <= 0) {
        DetachAndDestroyFirstChild(location);
        return;
    }
    const std::string& model = slot.item.data().modelPrefab;
    Transform* current = location.GetChild(0);
    if (current && !model.empty() && current->gameObject().name() == model) return;
    DetachAndDestroyFirstChild(location);
    if (model.empty()) return;
    const nlohmann::json* definition = world().templates().Find(model);
    GameObject* object =
        definition ? world().InstantiateDefinition(*definition, &location) : nullptr;
    if (object) object->SetName(model);
}

void PlayerEquipment::RefreshLocation(int32_t index) {
    if (index < 0 || index >= slots.size() || static_cast<size_t>(index) >= slotInfo.size()) return;
    const EquipmentInfo& info = slotInfo[static_cast<size_t>(index)];
    if (info.requiredCategory.empty() || info.location.empty()) return;
    if (Transform* location = transform().Find(info.location))
        RefreshLocation(*location, slots[index]);
}

}  // namespace kestrow
