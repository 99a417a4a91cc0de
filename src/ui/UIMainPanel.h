#pragma once
// The main panel, opened and closed with the "inventory" button: the status
// (health, damage and defence with every bonus) and the quit button, which counts down the time a
// player must stay after a fight
// ("(7) Quit") and works only once that time is over.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class UIMainPanel : public Component, public GuiPanel {
  public:
    bool shown = false;

    // "Quit", preceded by the seconds left, rounded up, while they run.
    static std::string QuitText(double remainingLogoutTime);
    // The button's own label: "Quit", or "Quit in 7 s (after a fight)".
    static std::string QuitLabel(double remainingLogoutTime);
    void Show() { shown = true; }
    void Update() override;
    void OnGUI() override;
};

}  // namespace kestrow
