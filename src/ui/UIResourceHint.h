#pragma once
// The hint over a resource the local player aims at (a tree, a rock): what it
// gives and what works it, shown in a warning colour while the item in the
// hand cannot work it. Hidden while no resource lies under the aim nearby.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class Player;

class UIResourceHint : public Component, public GuiPanel {
  public:
    // How far from the head a resource under the aim is still hinted at.
    static constexpr float kReach = 4;

    // False when no resource with a hint lies under the aim within kReach;
    // else its hint and whether the held item (or the bare hands) works it.
    static bool Hint(const Player& player, std::string& text, bool& workable);
    void OnGUI() override;
};

}  // namespace kestrow
