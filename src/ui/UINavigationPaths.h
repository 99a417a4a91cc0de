#pragma once
// The navigation path display of a host: a key (F3 by default) shows, over the
// world, each monster's path as its agent walks it (from where it stands through
// the corners still ahead, ending at its destination) and a line to the target it
// chases, with the monster's state beside it. Only a host has the paths: clients
// get monsters' positions, not their agents' plans, so elsewhere the key does
// nothing but say so in the log.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class Monster;

class UINavigationPaths : public Component, public GuiPanel {
  public:
    KeyCode key = KeyCode::F3;

    void Update() override;
    void OnGUI() override;
    bool shown() const { return shown_; }
    // False (with an information line) where this world runs no server.
    bool Toggle();

    // What is drawn for one monster, in world space.
    struct Route {
        std::vector<Vector3> points;  // from the monster's feet through the corners ahead
        bool hasTarget = false;
        Vector3 target{0, 0, 0};
        std::string label;  // "Wolf MOVING"
    };
    std::vector<Route> Routes() const;

  private:
    bool shown_ = false;
};

}  // namespace kestrow
