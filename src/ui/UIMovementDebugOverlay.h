#pragma once
// The movement debug overlay of development builds: while the network
// manager's showDebugGUI is on, a small label box over every player's capsule
// with what its movement component reports (state, moves waiting, combined
// replays, resets), fading with the distance to the main camera; and in the
// top left corner the frame time, averaged over the last half second or so.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class UIMovementDebugOverlay : public Component, public GuiPanel {
  public:
    // Whether this build draws the overlay at all; release builds do not.
    static bool DevelopmentBuild();
    // True when the overlay is drawn this frame.
    bool active() const;
    void Update() override;
    void OnGUI() override;
    // Seconds per frame, a running average (0 before the first frame).
    float frameTime() const { return frameTime_; }
    // "frame 16.7 ms (60 fps)".
    std::string FrameTimeText() const;

  private:
    float frameTime_ = 0;
};

}  // namespace kestrow
