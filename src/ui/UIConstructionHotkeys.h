#pragma once
// The building hint of the HUD: while a structure item is selected, the key
// that turns the piece ("R - Rotate"). Hidden otherwise and without a local
// player.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class Player;

class UIConstructionHotkeys : public Component, public GuiPanel {
  public:
    // False while the player holds no structure item; else the rotation line.
    static bool Hint(const Player& player, std::string& rotationText);
    void OnGUI() override;
};

}  // namespace kestrow
