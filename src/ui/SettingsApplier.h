#pragma once
// Puts the player's stored settings (GameSettings, KeyBindings) into the world
// when the screens start and again whenever a setting changes or the local
// player arrives, so a change on the settings screen holds at once and a new
// scene starts with them. On the first start it chooses the quality by the
// renderer. One sits on the menu's screens and on a level's. Client only.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

namespace kestrow {

class Player;

class SettingsApplier : public Component {
  public:
    void Awake() override;
    void Update() override;

  private:
    void ApplyAll();

    bool applied_ = false;
    uint32_t revision_ = 0;
    WeakRef<Player> player_;
};

}  // namespace kestrow
