/*
 * Gathers messages into one text and draws it with a close button in the panel's window. Awake
 * claims the world's singleton slot and wires the button, Start subscribes the singleton to the
 * network manager's messages, and OnGUI draws while the panel is active.
 */
#include "ui/UIPopup.h"

#include <imgui.h>

#include "network/NetworkManagerKestrow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/WeakRef.h"
#include "platform/engine/World.h"
#include "ui/UIWindow.h"

namespace kestrow {

namespace {

struct PopupSingleton {
    // Weak, so the slot reads as empty once that popup is gone and the next one to wake can claim
    // it.
    WeakRef<UIPopup> first;
};

}  // namespace

KESTROW_COMPONENT(UIPopup) {
    type.Ref("panel", &UIPopup::panel);
    type.Method("Show", &UIPopup::Show);
}

UIPopup::UIPopup() {
    closeButton.label = "OK";
}

UIPopup* UIPopup::singleton(World& world) {
    return world.registry<PopupSingleton>().first.get();
}

void UIPopup::Awake() {
    auto& instance = world().registry<PopupSingleton>();
    if (!instance.first) instance.first = this;
    closeButton.onClick.AddPersistentListener([this] {
        if (panel) panel->SetActive(false);
    });
}

void UIPopup::Start() {
    // The screens come with the client, not with the level's manager, so the
    // popup hooks itself up; the manager's own wiring stays as it is.
    if (singleton(world()) != this) return;
    if (auto* manager = NetworkManagerKestrow::Of(world())) {
        // The listener may outlive this popup, so it holds a weak reference and drops the message
        // when the popup is gone.
        WeakRef<UIPopup> self(this);
        manager->uiPopup.AddPersistentListener([self](const std::string& message) {
            if (UIPopup* popup = self.get()) popup->Show(message);
        });
    }
}

void UIPopup::Show(const std::string& message) {
    // Read before the panel is switched on: a message after the box was closed replaces the old
    // text instead of joining it.
    bool shown = panel && panel->activeSelf();
    messageText = shown ? messageText + ";\n" + message : message;
    if (panel) panel->SetActive(true);
}

void UIPopup::OnGUI() {
    if (!panel || !panel->activeInHierarchy()) return;
    UIWindow* window = UIWindow::Of(panel);
    if (!window) return;
    if (window->Begin()) {
        ImGui::TextUnformatted(messageText.c_str());
        ImGui::Spacing();
        closeButton.Draw({120, 0});
    }
    window->End();
}

}  // namespace kestrow
