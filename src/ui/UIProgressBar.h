#pragma once
// The reload progress bar: shown while the held ranged weapon reloads, with
// "Reloading:" and the share done as a whole percentage.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class Player;

class UIProgressBar : public Component, public GuiPanel {
  public:
    // True while the selected slot holds a ranged weapon and its reload runs;
    // then the share done (0..1), "Reloading:" and the percentage ("75%").
    static bool ReloadInProgress(const Player& player, float& percentage, std::string& action,
                                 std::string& progress);
    void OnGUI() override;
};

}  // namespace kestrow
