/*
 * Each frame compares the drop's item hash with the one last shown, and only on a change picks a
 * model name, shows that model and lays tools on their side.
 */
#include "level/ItemDropLook.h"

#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "level/ItemDrop.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "player/ItemModel.h"

namespace kestrow {

KESTROW_COMPONENT(ItemDropLook) {
    type.Ref("drop", &ItemDropLook::drop);
    type.Ref("model", &ItemDropLook::model);
}

std::string ItemDropLook::ModelFor(int32_t itemHash) {
    // The temporary item serves only to look up the kind by its hash.
    const ScriptableItem* kind = Item(itemHash, 0, 0).TryData();
    if (!kind) return ItemModel::kFallback;
    return ItemModel::ModelName(kind->modelPrefab.empty() ? kind->name() : kind->modelPrefab);
}

bool ItemDropLook::HeldUpright(const std::string& modelName) {
    return modelName == "axe" || modelName == "sword" || modelName == "pistol" ||
           modelName == "bow";
}

void ItemDropLook::Update() {
    if (!drop || !model) return;
    const int32_t hash = drop->item.get().hash;
    // The flag makes the first frame show a model even for hash 0, which equals the initial
    // shownHash_.
    if (shown_ && hash == shownHash_) return;
    shown_ = true;
    shownHash_ = hash;
    const std::string name = ModelFor(hash);
    model->Show(name);
    // A tool is modelled upright, as a hand holds it; on the ground it lies on
    // its side, just clear of the grass.
    if (GameObject* root = model->root(); root && HeldUpright(name)) {
        // Turned a quarter about z and raised by 0.03.
        root->transform().SetLocalEulerAngles({0, 0, 90});
        root->transform().SetLocalPosition({0, kLyingClearance, 0});
    }
}

}  // namespace kestrow
