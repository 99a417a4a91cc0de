#pragma once
// While the local player is dead: a death message and the seconds until it
// comes back.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class UIRespawn : public Component, public GuiPanel {
  public:
    // Whole seconds, rounded: "7".
    static std::string TimeText(double remaining);
    void OnGUI() override;
};

}  // namespace kestrow
