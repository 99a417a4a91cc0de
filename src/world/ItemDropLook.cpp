/*
 * Polls the drop's item hash every frame and swaps the displayed model only when that hash
 * changes.
 */
#include "world/ItemDropLook.h"

#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "platform/engine/ComponentRegistry.h"
#include "player/ItemModel.h"
#include "world/ItemDrop.h"

namespace kestrow {

KESTROW_COMPONENT(ItemDropLook) {
    type.Ref("drop", &ItemDropLook::drop);
    type.Ref("model", &ItemDropLook::model);
}

std::string ItemDropLook::ModelFor(int32_t itemHash) {
    const ScriptableItem* kind = Item(itemHash, 0, 0).TryData();
    if (!kind) return ItemModel::kFallback;
    // An item that names no modelPrefab is looked up under its own name.
    return ItemModel::ModelName(kind->modelPrefab.empty() ? kind->name() : kind->modelPrefab);
}

void ItemDropLook::Update() {
    if (!drop || !model) return;
    const int32_t hash = drop->item.get().hash;
    // Without shown_, a first hash equal to the initial shownHash_ would never be displayed.
    if (shown_ && hash == shownHash_) return;
    shown_ = true;
    shownHash_ = hash;
    model->Show(ModelFor(hash));
}

}  // namespace kestrow
