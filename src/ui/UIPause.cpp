/*
 * Runs the pause windows and applies the stored sound and mouse settings. Update applies the
 * settings first, then closes the windows outside the world or lets the key open and close them.
 * Settings and controls are pages that replace the panel through ShowPage. The sound and
 * sensitivity methods write to the stored settings and call ApplySettings, so the change takes
 * effect at once.
 */
#include "ui/UIPause.h"

#include <cstdio>
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/ApplicationQuit.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

#include "platform/audio/AudioListener.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/StoredSettings.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "player/PlayerLook.h"
#include "ui/UIMenuButton.h"
#include "ui/UIMenuText.h"
#include "ui/UISettingsEditor.h"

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
    type.Ref("soundButton", &UIPause::soundButton);
    type.Ref("sensitivityText", &UIPause::sensitivityText);
    type.Method("ToggleSound", &UIPause::ToggleSound);
    type.Method("MouseSlower", &UIPause::MouseSlower);
    type.Method("MouseFaster", &UIPause::MouseFaster);
}

bool UIPause::InWorld() const {
    const NetworkManagerKestrow* manager = NetworkManagerKestrow::Of(world());
    return manager && manager->state == NetworkState::World;
}

bool UIPause::open() const {
    // An open page counts as well, so the key pressed on the settings closes everything instead of
    // going back to the panel.
    for (GameObject* window : {panel, settings, controls})
        if (window && window->activeSelf()) return true;
    return false;
}

void UIPause::Update() {
    // Comes before the early returns, so the volume and labels are kept up to date outside the
    // world too.
    ApplySettings();
    // The login and character screens have their own ways out.
    if (!InWorld()) return CloseAll();
    const InputService* in = world().service<InputService>();
    if (!in || in->AnyInputActive()) return;
    // A controller's Start does what Escape does.
    if (!in->GetKeyDown(key) && !in->GetPadButtonDown(PadButton::Start)) return;
    if (UISettingsEditor::TakesKeys(world())) return;  // Escape cancels a rebinding there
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

// A page of the pause panel takes its place, and Back brings the panel again:
// the windows share the middle of the screen, and two at once read through
// each other.
void UIPause::ShowPage(GameObject* page) {
    if (!page) return;
    // Read before anything is switched, since it decides both the page's and the panel's new
    // state. Asking for the open page again closes it and brings the panel back; asking for
    // controls while settings are open swaps the two and leaves the panel hidden.
    const bool opening = !page->activeSelf();
    for (GameObject* other : {settings, controls})
        if (other && other != page && other->activeSelf()) other->SetActive(false);
    page->SetActive(opening);
    if (panel) panel->SetActive(!opening);
}

void UIPause::ShowSettings() {
    ShowPage(settings);
}

void UIPause::ShowControls() {
    ShowPage(controls);
}

void UIPause::LeaveToMenu() {
    // The load is deferred through Invoke because the button that calls this is still being drawn.
    Invoke(0, [this] { world().scenes().Load(kMenuScene); });
}

void UIPause::Quit() {
    ApplicationQuit::Request(world());
}

// Every frame, so a player who arrives later, or a new scene, gets them too.
void UIPause::ApplySettings() {
    // This local hides the member settings, which is the settings window.
    StoredSettings& settings = world().settings();
    const float volume = settings.GetFloat(kSoundKey, 1);
    AudioListener::SetVolume(world(), volume);
    if (soundButton) soundButton->label = volume > 0 ? "Sound: on" : "Sound: off";
    char text[64];
    std::snprintf(text, sizeof(text), "Mouse sensitivity: <b>%.1f</b>", sensitivity());
    if (sensitivityText) sensitivityText->text = text;
    if (!settings.HasKey(kSensitivityKey)) return;  // the player class's own until changed
    Player* player = Player::localPlayer(world());
    PlayerLook* look = player ? player->GetComponent<PlayerLook>() : nullptr;
    if (!look) return;
    // One value drives both axes, so a stored sensitivity replaces separate X and Y values of the
    // player class.
    look->XSensitivity = look->YSensitivity = sensitivity();
}

float UIPause::sensitivity() const {
    const Player* player = Player::localPlayer(world());
    const PlayerLook* look = player ? player->GetComponent<PlayerLook>() : nullptr;
    // Without a stored value, the first step starts from what the player has now, or from 2 when
    // there is no player to ask.
    const float fallback = look ? look->XSensitivity : 2;
    return world().settings().GetFloat(kSensitivityKey, fallback);
}

void UIPause::ToggleSound() {
    StoredSettings& settings = world().settings();
    // Any volume above 0 goes to 0, and 0 goes to 1, so a stored 0.4 does not come back after two
    // presses.
    settings.SetFloat(kSoundKey, settings.GetFloat(kSoundKey, 1) > 0 ? 0 : 1);
    ApplySettings();
}

void UIPause::StepSensitivity(float by) {
    // From 2, a faster step gives 2.5; at 0.5, a slower one would give 0 and is held at 0.5.
    const float next = math::Clamp(sensitivity() + by, kMinSensitivity, kMaxSensitivity);
    // Storing the value creates the key, which is what lets ApplySettings pass its HasKey check
    // and reach the player's look.
    world().settings().SetFloat(kSensitivityKey, next);
    ApplySettings();
}

void UIPause::MouseSlower() {
    StepSensitivity(-kSensitivityStep);
}

void UIPause::MouseFaster() {
    StepSensitivity(kSensitivityStep);
}

}  // namespace kestrow
