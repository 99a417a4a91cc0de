#pragma once
// The login screen's backdrop: the camera drifts slowly backwards along its
// view until this client's player has spawned, then the component removes
// itself and the player's look takes the camera over. Client side, every frame.
#include "platform/engine/Component.h"

namespace kestrow {

class CameraRide : public Component {
  public:
    float speed = 0.1f;  // metres per second

    void Update() override;
};

}  // namespace kestrow
