#include "ui/UIPause.h"

#include "campaign/ApplicationQuit.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"

namespace kestrow {

KESTROW_COMPONENT(UIPause) {
    type.Ref("panel", &UIPause::panel);
    type.Ref("settings", &UIPause::settings);
    type.Ref("controls", &UIPause::controls);
    type.Field("key", &UIPause::key);
    type.Method("Resume", &UIPause::Resume);
    type.Method("ShowSettings", &UIPause::ShowSettings);
    type.Method("ShowControls", &UIPause::ShowControls);
    type.Method("LeaveToMenu", &UIPause::LeaveToMenu);
    type.Method("Quit", &UIPause::Quit);
}

bool UIPause::InWorld() const {
    const NetworkManagerKestrow* manager = NetworkManagerKestrow::Of(world());
    return manager && manager->state == NetworkState::World;
}

bool UIPause::open() const {
    return panel && panel->activeSelf();
}

void UIPause::Update() {
    // The login and character screens have their own ways out.
    if (!InWorld()) return CloseAll();
    const InputService* in = world().service<InputService>();
    if (!in || !in->GetKeyDown(key) || in->AnyInputActive()) return;
    if (open()) return Resume();
    if (panel) panel->SetActive(true);
}

void UIPause::CloseAll() {
    for (GameObject* window : {panel, settings, controls})
        if (window && window->activeSelf()) window->SetActive(false);
}

void UIPause::Resume() {
    CloseAll();
}

void UIPause::ShowSettings() {
    if (settings) settings->SetActive(!settings->activeSelf());
}

void UIPause::ShowControls() {
    if (controls) controls->SetActive(!controls->activeSelf());
}

void UIPause::LeaveToMenu() {
    Invoke(0, [this] { world().scenes().Load(kMenuScene); });
}

void UIPause::Quit() {
    ApplicationQuit::Request(world());
}

}  // namespace kestrow
