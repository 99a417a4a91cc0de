/*
 * Sets the referenced camera's enabled state once at start; a missing owner counts as not local,
 * so the camera goes off.
 */
#include "campaign/AvatarCamera.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/render/Camera.h"

namespace kestrow {

KESTROW_COMPONENT(AvatarCamera) {
    type.Ref("owner", &AvatarCamera::owner);
    type.Ref("avatarCamera", &AvatarCamera::avatarCamera);
}

void AvatarCamera::Start() {
    if (avatarCamera) avatarCamera->SetEnabled(owner && owner->isLocalPlayer());
}

}  // namespace kestrow
