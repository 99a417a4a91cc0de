#pragma once
// Tilts the local player's view down once, as soon as the player is in the world: a
// scripted start that shows what lies at the player's feet (a chest, a furnace and its
// panel) aims the way a user's mouse would, through the view itself. The component
// then removes itself. Client only.
#include "platform/engine/Component.h"

namespace kestrow {

class ScriptedLookDown : public Component {
  public:
    float degrees = 0;

    void Update() override;
};

}  // namespace kestrow
