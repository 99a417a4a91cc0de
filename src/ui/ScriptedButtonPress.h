#pragma once
// Presses virtual buttons ("inventory", "Jump") once each, in order, as soon as
// this client's player is in the world: a scripted start that opens a panel
// for an operator's check or a screenshot does it through the same keys a
// user presses, so it shows exactly what a user would see. Each button is
// held for one frame through its first key; the component then removes
// itself. Client only.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace kestrow {

class ScriptedButtonPress : public Component {
  public:
    std::vector<std::string> buttons;

    void Update() override;

  private:
    size_t next_ = 0;
    int releaseKey_ = -1;  // the key held since the last frame, as a KeyCode
};

}  // namespace kestrow
