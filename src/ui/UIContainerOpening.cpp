/*
 * Shows the main panel if the world has one, then activates the given inventory panel, skipping
 * whichever is missing.
 */
#include "ui/UIContainerOpening.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "ui/UIMainPanel.h"

namespace kestrow {

void UIContainerOpening::Open(World& world, GameObject* inventoryPanel) {
    if (UIMainPanel* main = world.FindObjectOfType<UIMainPanel>()) main->Show();
    if (inventoryPanel) inventoryPanel->SetActive(true);
}

}  // namespace kestrow
