/*
 * Draws the lobby's name and class form and sends the finished choice to the server. The panel's
 * active flag is the open state: Show and Hide flip it, IsVisible reads it, and the selection
 * screen stays away while it is set. Update refreshes the button rules and listeners from the
 * current fields, and OnGUI draws them.
 */
#include "ui/UICharacterCreation.h"

#include <imgui.h>

#include "network/CharacterCreateMsg.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "ui/UIWindow.h"

namespace kestrow {

KESTROW_COMPONENT(UICharacterCreation) {
    type.Ref("manager", &UICharacterCreation::manager);
    type.Ref("panel", &UICharacterCreation::panel);
    type.Method("Show", &UICharacterCreation::Show);
    type.Method("Hide", &UICharacterCreation::Hide);
}

UICharacterCreation::UICharacterCreation() {
    nameInput.hint = "name";
    createButton.label = "Create";
    cancelButton.label = "Cancel";
}

void UICharacterCreation::Show() {
    if (panel) panel->SetActive(true);
}

void UICharacterCreation::Hide() {
    if (panel) panel->SetActive(false);
}

bool UICharacterCreation::IsVisible() const {
    return panel && panel->activeSelf();
}

void UICharacterCreation::Start() {
    if (!manager) manager = NetworkManagerKestrow::Of(world());
}

void UICharacterCreation::Update() {
    // A missing manager or a state other than Lobby closes the form, so the code below can use
    // manager freely.
    if (!manager || !IsVisible() || manager->state != NetworkState::Lobby) {
        Hide();
        return;
    }
    classDropdown.SetOptions(manager->playerClasses);
    createButton.interactable = manager->IsAllowedCharacterName(nameInput.text);
    // The fields are read when the button is pressed, not when the listener is set. The name stays
    // in the field after sending, whereas cancelling clears it.
    createButton.onClick.SetListener([this] {
        manager->client().Send(CharacterCreateMsg{nameInput.text, classDropdown.value()});
        Hide();
    });
    cancelButton.onClick.SetListener([this] {
        nameInput.text.clear();
        Hide();
    });
}

void UICharacterCreation::OnGUI() {
    if (!panel || !panel->activeInHierarchy()) return;
    UIWindow* window = UIWindow::Of(panel);
    if (!window) return;
    if (window->Begin()) {
        nameInput.Draw("Name", 240);
        classDropdown.Draw("Class", 240);
        ImGui::Spacing();
        createButton.Draw({116, 0});
        ImGui::SameLine();
        cancelButton.Draw({116, 0});
    }
    // End stands outside the if because ImGui wants each window closed even when Begin returns
    // false.
    window->End();
}

}  // namespace kestrow
