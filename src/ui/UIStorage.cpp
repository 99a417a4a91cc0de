/*
 * Shows the slots of the chest the local player aims at and opens the inventory panel when a chest
 * is used. Update follows the aim, switches the panel on or off and copies the chest's slots into
 * the widgets; OnGUI then draws those widgets. The opening runs apart from this, through a
 * callback that Awake places in the world's Storage registry and OnDestroy takes out.
 */
#include "ui/UIStorage.h"

#include <imgui.h>

#include "items/ItemSlot.h"
#include "level/Storage.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerStorageUsage.h"
#include "ui/UIContainerOpening.h"
#include "ui/UISlotGrid.h"
#include "ui/UIUtils.h"
#include "ui/UIWindow.h"

namespace kestrow {

KESTROW_COMPONENT(UIStorage) {
    type.Ref("panel", &UIStorage::panel);
    type.Ref("inventoryPanel", &UIStorage::inventoryPanel);
    type.Field("brokenDurabilityColor", &UIStorage::brokenDurabilityColor);
    type.Field("lowDurabilityColor", &UIStorage::lowDurabilityColor);
    type.Field("lowDurabilityThreshold", &UIStorage::lowDurabilityThreshold);
    type.Field("columns", &UIStorage::columns);
}

// The screens of the next level may wake before these go: each clears only its own.
void UIStorage::Awake() {
    auto& registry = Storage::registry(world());
    registry.openOwner = this;
    // The callback holds `this`, so it must not outlive the component; OnDestroy removes it.
    registry.open = [this](Storage&, Player&) {
        UIContainerOpening::Open(world(), inventoryPanel);
    };
}

void UIStorage::OnDestroy() {
    auto& registry = Storage::registry(world());
    if (registry.openOwner != this) return;
    registry.open = nullptr;
    registry.openOwner = nullptr;
}

Storage* UIStorage::Target() {
    Player* player = Player::localPlayer(world());
    GameObject* aimed = player && player->storageUsage ? player->storageUsage->Target() : nullptr;
    return aimed ? aimed->GetComponent<Storage>() : nullptr;
}

void UIStorage::Update() {
    if (!panel || !Player::localPlayer(world())) return;
    Storage* storage = Target();
    // Without a chest the old widgets stay in `slots`, but DrawSlotGrid skips an inactive panel,
    // so they aren't drawn.
    panel->SetActive(storage != nullptr);
    if (!storage) return;
    const UIItemSlotView::Tint tint{brokenDurabilityColor, lowDurabilityColor,
                                    lowDurabilityThreshold};
    // Must come before the loop: it makes both lists equally long, which keeps slots[i] in range
    // when the aim moves to a larger chest.
    UIUtils::BalancePrefabs(slots, storage->slots.size(), [] { return UIStorageSlot(); });
    for (int i = 0; i < storage->slots.size(); ++i) {
        UIItemSlotView::Show(slots[static_cast<size_t>(i)], "StorageSlot", i, storage->slots[i],
                             &tint);
    }
}

void UIStorage::OnGUI() {
    DrawSlotGrid(world(), panel, slots, columns);
}

}  // namespace kestrow
