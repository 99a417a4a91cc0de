#pragma once
// The trigger volume at the end of a level: anything that enters it (a
// player, a monster, every entry again) ends the level through the current
// LevelController. Device side only.
#include "platform/engine/Component.h"

namespace kestrow {

class Nextlevel : public Component {
  public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kestrow
