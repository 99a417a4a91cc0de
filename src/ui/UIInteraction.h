#pragma once
// The hint over what the local player aims at: the key to press and what it
// does ("F  Open door"). Hidden while nothing interactable is aimed at.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class Player;

class UIInteraction : public Component, public GuiPanel {
  public:
    // False when nothing is aimed at; else the key's name and the action.
    static bool Hint(const Player& player, std::string& hotkey, std::string& action);
    void OnGUI() override;
};

}  // namespace kestrow
