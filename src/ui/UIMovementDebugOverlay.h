#pragma once
// The movement debug overlay of development builds: while the network
// manager's showDebugGUI is on, a small label box over every player's capsule
// with what its movement component reports (state, moves waiting, combined
// replays, resets), fading with the distance to the main camera.
#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class UIMovementDebugOverlay : public Component, public GuiPanel {
  public:
    // Whether this build draws the overlay at all; release builds do not.
    static bool DevelopmentBuild();
    // True when the overlay is drawn this frame.
    bool active() const;
    void OnGUI() override;
};

}  // namespace kestrow
