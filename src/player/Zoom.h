#pragma once
// Narrows the view while a ranged weapon is aimed (right mouse button held):
// every camera of the view, the main one and those below it such as the
// weapon camera, loses the weapon's zoom in degrees of field of view. Local
// player only; a plain networked component without state of its own.
#include <vector>

#include "core/NetworkBehaviourNonAlloc.h"

namespace kestrow {

class Camera;
class PlayerHotbar;

class Zoom : public NetworkBehaviourNonAlloc {
  public:
    PlayerHotbar* hotbar = nullptr;
    std::vector<Camera*> cameras;  // collected on wake
    float defaultFieldOfView = 60;

  protected:
    void Awake() override;
    void Update() override;

  private:
    // The held ranged weapon's zoom in degrees, or 0 when nothing ranged is held.
    float HeldRangedWeaponZoom() const;
};

}  // namespace kestrow
