#pragma once
// The storage panel: every slot of the chest the local player aims at, rebuilt every
// frame from the chest's replicated slots. It is open exactly while the aim rests on a
// chest. Drags between its slots and the inventory's reach PlayerStorageUsage through
// the slot framework's named messages ("StorageSlot" widgets); the panel itself sends
// nothing. Using a chest also opens the inventory window, where the items to store
// are. Client only.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIItemSlotView.h"
#include "ui/UIStorageSlot.h"

namespace kestrow {

class GameObject;
class Storage;

class UIStorage : public Component, public GuiPanel {
  public:
    GameObject* panel = nullptr;           // the window
    GameObject* inventoryPanel = nullptr;  // opened when a chest is used
    glm::vec4 brokenDurabilityColor{1, 0, 0, 1};
    glm::vec4 lowDurabilityColor{1, 0, 1, 1};
    float lowDurabilityThreshold = 0.1f;
    int32_t columns = 6;
    std::vector<UIStorageSlot> slots;  // one per slot of the chest shown

    // The chest under the local player's aim, or null.
    Storage* Target();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnGUI() override;
};

}  // namespace kestrow
