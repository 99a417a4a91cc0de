/*
 * Connects the menu's named references and operations to plain activation calls on the objects
 * behind them. References are bound by text name, and each operation then acts on one or two of
 * them. Panels are flipped, so their result depends on the current state; buttons are set to a
 * fixed state, so repeating a call changes nothing.
 */
#include "campaign/MainMenuPanels.h"

#include "campaign/FlipActive.h"
#include "platform/engine/ApplicationQuit.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

namespace {

// A button left unbound is skipped, so an operation on two buttons still handles the other one.
void Set(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// The menu's template finds members by these quoted texts, so a member can be renamed freely but
// its text cannot.
KESTROW_COMPONENT_NAMED(MainMenuPanels, "panelis") {
    type.Ref("settings", &MainMenuPanels::settings);
    type.Ref("settings2", &MainMenuPanels::controls);
    type.Ref("batton1", &MainMenuPanels::playButton);
    type.Ref("batton2", &MainMenuPanels::settingsButton);
    type.Ref("batton4", &MainMenuPanels::controlsButton);
    type.Ref("viborkompaniy", &MainMenuPanels::campaignChoice);
    type.Method("panel1", &MainMenuPanels::FlipSettings);
    type.Method("panel2", &MainMenuPanels::FlipControls);
    type.Method("viborkompanii", &MainMenuPanels::FlipCampaignChoice);
    type.Method("otmenaotobr", &MainMenuPanels::HidePlayButton);
    type.Method("vkluchenieotobr", &MainMenuPanels::ShowPlayButton);
    type.Method("otklusenieknopok", &MainMenuPanels::HideSettingsButtons);
    type.Method("vihodisigri", &MainMenuPanels::QuitGame);
}

void MainMenuPanels::FlipSettings() {
    FlipActive(settings);
}

void MainMenuPanels::FlipControls() {
    FlipActive(controls);
}

void MainMenuPanels::FlipCampaignChoice() {
    FlipActive(campaignChoice);
}

void MainMenuPanels::HidePlayButton() {
    Set(playButton, false);
}

void MainMenuPanels::ShowPlayButton() {
    Set(playButton, true);
}

void MainMenuPanels::HideSettingsButtons() {
    Set(settingsButton, false);
    Set(controlsButton, false);
}

void MainMenuPanels::QuitGame() {
    ApplicationQuit::Request(world());
}

}  // namespace kestrow
