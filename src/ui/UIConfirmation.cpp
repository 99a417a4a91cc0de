/*
 * Asks one question at a time in a window that Show activates and Hide deactivates. Awake wires
 * the "no" button once, while Show replaces the "yes" action with each question, so an earlier
 * question's action does not run for a later one. OnGUI draws the text and both buttons while the
 * panel is active.
 */
#include "ui/UIConfirmation.h"

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/WeakRef.h"
#include "platform/engine/World.h"
#include "ui/UIRichText.h"
#include "ui/UIWindow.h"

namespace kestrow {

namespace {

struct ConfirmationSingleton {
    WeakRef<UIConfirmation> first;
};

}  // namespace

KESTROW_COMPONENT(UIConfirmation) {
    type.Ref("panel", &UIConfirmation::panel);
    type.Field("messageText", &UIConfirmation::messageText);
}

UIConfirmation::UIConfirmation() {
    confirmButton.label = "Yes";
    cancelButton.label = "No";
}

UIConfirmation* UIConfirmation::singleton(World& world) {
    return world.registry<ConfirmationSingleton>().first.get();
}

void UIConfirmation::Awake() {
    auto& instance = world().registry<ConfirmationSingleton>();
    if (!instance.first) instance.first = this;
    cancelButton.onClick.AddPersistentListener([this] { Hide(); });
}

void UIConfirmation::Show(const std::string& message, std::function<void()> onConfirm) {
    messageText = message;
    // Answering "no" leaves this action stored, out of reach until the next Show replaces it.
    confirmButton.onClick.SetListener(std::move(onConfirm));
    // Without a panel the question is stored but nothing appears.
    if (panel) panel->SetActive(true);
}

void UIConfirmation::Hide() {
    if (panel) panel->SetActive(false);
}

void UIConfirmation::OnGUI() {
    if (!panel || !panel->activeInHierarchy()) return;
    UIWindow* window = UIWindow::Of(panel);
    if (!window) return;
    if (window->Begin()) {
        UIRichText::Draw(messageText);
        ImGui::Spacing();
        // Hidden after the action ran, so the action may itself show the dialog again.
        if (confirmButton.Draw({120, 0}) && panel->activeSelf()) Hide();
        ImGui::SameLine();
        cancelButton.Draw({120, 0});
    }
    // Called whatever Begin returned, so the two stay paired.
    window->End();
}

}  // namespace kestrow
