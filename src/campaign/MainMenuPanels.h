// Registered as "panelis", its old name, which the menu's template uses.
#pragma once
// The menu's panels: two settings panels and the campaign choice open and
// close, a few buttons hide, and the quit button ends the application. Its
// operations are what the menu's buttons call; the names in quotes are the
// ones the template gives them. Client side.
#include "platform/engine/Component.h"

namespace kestrow {

class MainMenuPanels : public Component {
  public:
    GameObject* settings = nullptr;
    GameObject* controls = nullptr;        // "settings2"
    GameObject* playButton = nullptr;      // "batton1"
    GameObject* settingsButton = nullptr;  // "batton2"
    GameObject* controlsButton = nullptr;  // "batton4"
    GameObject* campaignChoice = nullptr;  // "viborkompaniy"

    void FlipSettings();        // "panel1"
    void FlipControls();        // "panel2"
    void FlipCampaignChoice();  // "viborkompanii"
    void HidePlayButton();      // "otmenaotobr"
    void ShowPlayButton();      // "vkluchenieotobr"
    // Hides the settings and the controls buttons.
    void HideSettingsButtons();  // "otklusenieknopok"
    void QuitGame();             // "vihodisigri"
};

}  // namespace kestrow
