/*
 * Lists the account's characters in the lobby and lets the user select, delete or create one.
 * Update decides whether the panel shows, fits the slots to the manager's latest character list
 * and renews the listeners; OnGUI draws the result. The panel gives way to the creation screen and
 * to a selection awaiting its answer, which selectPending_ records. Select sets that flag, and a
 * popup message or leaving the lobby clears it.
 */
#include "ui/UICharacterSelection.h"

#include <imgui.h>

#include "network/CharacterDeleteMsg.h"
#include "network/CharacterSelectMsg.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "ui/UICharacterCreation.h"
#include "ui/UIConfirmation.h"
#include "ui/UIUtils.h"
#include "ui/UIWindow.h"

namespace kestrow {

KESTROW_COMPONENT(UICharacterSelection) {
    type.Ref("uiCharacterCreation", &UICharacterSelection::uiCharacterCreation);
    type.Ref("uiConfirmation", &UICharacterSelection::uiConfirmation);
    type.Ref("manager", &UICharacterSelection::manager);
    type.Ref("panel", &UICharacterSelection::panel);
}

UICharacterSelection::UICharacterSelection() {
    createButton.label = "Create";
    quitButton.label = "Quit";
}

void UICharacterSelection::Start() {
    if (!manager) manager = NetworkManagerKestrow::Of(world());
    if (!uiCharacterCreation) uiCharacterCreation = world().FindObjectOfType<UICharacterCreation>();
    if (!uiConfirmation) uiConfirmation = UIConfirmation::singleton(world());
    // A refused select comes back as a message; the screen shows again for another try.
    if (manager)
        manager->uiPopup.AddPersistentListener([alive = lifeToken(), this](const std::string&) {
            // The manager can outlive this component, so the life token is checked before the
            // member is touched. Any popup message clears the flag, whatever its text.
            if (!alive.expired()) selectPending_ = false;
        });
}

// Reads the icon from the class template's "Player" component. An unknown class, a missing
// template or a template without that component gives an empty string. Needs a manager, which
// Update has checked before it refreshes the slots.
std::string UICharacterSelection::ClassIcon(const std::string& className) const {
    // The icon is template data of the class; the first class of that name counts.
    for (const std::string& playerClass : manager->playerClasses) {
        if (playerClass != className) continue;
        const nlohmann::json* definition = world().templates().Find(playerClass);
        if (!definition || !definition->contains("components")) return "";
        for (const nlohmann::json& component : (*definition)["components"])
            if (component.value("type", "") == "Player") return component.value("classIcon", "");
        return "";
    }
    return "";
}

void UICharacterSelection::Update() {
    if (!panel) return;
    if (!manager) return panel->SetActive(false);
    // Cleared outside the lobby, so that a later return to it does not find the panel still hidden
    // by an old selection.
    if (manager->state != NetworkState::Lobby) selectPending_ = false;
    bool creationOpen = uiCharacterCreation && uiCharacterCreation->IsVisible();
    bool visible = manager->state == NetworkState::Lobby && !creationOpen && !selectPending_;
    panel->SetActive(visible);
    // Until a character list has arrived, slots and listeners stay as they were.
    if (!visible || !manager->charactersAvailableMsg) return;
    // Stands in for a message without a list. Being static, it lets the reference below bind to
    // either vector without a copy.
    static const std::vector<CharactersAvailableMsg::CharacterPreview> kNone;
    const auto& characters = manager->charactersAvailableMsg->characters
                                 ? *manager->charactersAvailableMsg->characters
                                 : kNone;
    // Must come before the loop, which indexes slots by character position.
    UIUtils::BalancePrefabs(slots, static_cast<int>(characters.size()),
                            [] { return UICharacterSelectionSlot(); });
    for (size_t i = 0; i < characters.size(); ++i)
        RefreshSlot(slots[i], static_cast<int>(i), characters[i].name, characters[i].className);
    // With a limit of 4, three characters leave the button enabled and a fourth disables it.
    createButton.interactable = static_cast<int>(characters.size()) < manager->characterLimit;
    createButton.onClick.SetListener([this] {
        // Hidden at once rather than on the next Update, which then keeps it hidden because the
        // creation screen is visible.
        panel->SetActive(false);
        if (uiCharacterCreation) uiCharacterCreation->Show();
    });
    quitButton.onClick.SetListener([this] { manager->Quit(); });
}

void UICharacterSelection::RefreshSlot(UICharacterSelectionSlot& slot, int index,
                                       const std::string& name, const std::string& className) {
    slot.nameText = name;
    slot.image = ClassIcon(className);
    // Once the client has a local player, no further character can be selected.
    slot.selectButton.interactable = manager->client().localPlayer() == nullptr;
    slot.selectButton.onClick.SetListener([this, index] { Select(index); });
    // The name is captured by value, since the parameter is a reference that ends with this call's
    // data. The delete message goes out from the confirmation's callback, not from this press.
    slot.deleteButton.onClick.SetListener([this, index, name] {
        if (!uiConfirmation) return;
        uiConfirmation->Show("Do you really want to delete <b>" + name + "</b>?",
                             [this, index] { manager->client().Send(CharacterDeleteMsg{index}); });
    });
}

// The index is the character's position in the list the server sent. The state may still be Lobby
// after sending, so without selectPending_ the next Update would show the panel again.
void UICharacterSelection::Select(int index) {
    manager->client().Ready();
    manager->client().Send(CharacterSelectMsg{index});
    panel->SetActive(false);
    selectPending_ = true;
}

void UICharacterSelection::OnGUI() {
    if (!panel || !panel->activeInHierarchy()) return;
    UIWindow* window = UIWindow::Of(panel);
    if (!window) return;
    if (window->Begin()) {
        // Tests the slots, not the message, so the text also appears before the first list
        // arrives.
        if (slots.empty()) ImGui::TextDisabled("No characters yet.");
        for (UICharacterSelectionSlot& slot : slots)
            slot.Draw();
        ImGui::Separator();
        createButton.Draw({120, 0});
        ImGui::SameLine();
        quitButton.Draw({120, 0});
    }
    window->End();
}

}  // namespace kestrow
