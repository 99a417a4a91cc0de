#include "campaign/CameraRide.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "player/Player.h"

namespace kestrow {

KESTROW_COMPONENT(CameraRide) {
    type.Field("speed", &CameraRide::speed);
}

void CameraRide::Update() {
    // The removal takes effect at the end of the frame; this frame still drifts.
    if (Player::localPlayer(world())) world().Destroy(this);
    Transform& t = transform();
    t.SetPosition(t.position() - t.forward() * speed * world().deltaTime());
}

}  // namespace kestrow
