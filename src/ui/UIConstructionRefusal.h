#pragma once
// The line under the crosshair that says why the building preview is red:
// what blocks the piece, too steep, too far, or nothing to stand on. Hidden
// while the piece fits, while no building piece is selected and without a
// local player.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class Player;

class UIConstructionRefusal : public Component, public GuiPanel {
  public:
    // False unless the player's preview is refused; else the reason.
    static bool Hint(const Player& player, std::string& text);
    void OnGUI() override;
};

}  // namespace kestrow
