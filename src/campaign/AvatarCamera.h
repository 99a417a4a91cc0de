#pragma once
// A camera that belongs to a player object and may only be used by that
// player's own client: at start it is switched on for the local player and
// off on everyone else's copy. Client side, once at start.
#include "platform/engine/Component.h"

namespace kestrow {

class Camera;
class NetworkIdentity;

class AvatarCamera : public Component {
  public:
    NetworkIdentity* owner = nullptr;
    Camera* avatarCamera = nullptr;

    void Start() override;
};

}  // namespace kestrow
