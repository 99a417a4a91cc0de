/*
 * Sets the world rotation of two shoulder bones late in the frame so that they follow the look's
 * far point. Awake records how each bone rests, LateUpdate decides whether the held item and the
 * look mode call for aiming, and AimShoulders has Aim combine direction, rest rotation and offset
 * for each bone.
 */
#include "player/ShouldersLookAt.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/kinds/UsableItem.h"

namespace kestrow {

KESTROW_COMPONENT(ShouldersLookAt) {
    type.Ref("look", &ShouldersLookAt::look);
    type.Ref("hotbar", &ShouldersLookAt::hotbar);
    type.Ref("leftShoulderBone", &ShouldersLookAt::leftShoulderBone);
    type.Field("leftShoulderRotationOffset", &ShouldersLookAt::leftShoulderRotationOffset);
    type.Ref("rightShoulderBone", &ShouldersLookAt::rightShoulderBone);
    type.Field("rightShoulderRotationOffset", &ShouldersLookAt::rightShoulderRotationOffset);
}

// The rest rotations are taken as if the player faced north, so that the aim
// rotation can be put in front of them whatever the player's heading.
void ShouldersLookAt::Awake() {
    const Quaternion saved = transform().rotation();
    transform().SetRotation(Quaternion(1, 0, 0, 0));
    leftShoulder = {leftShoulderBone, Quaternion(1, 0, 0, 0), leftShoulderRotationOffset};
    rightShoulder = {rightShoulderBone, Quaternion(1, 0, 0, 0), rightShoulderRotationOffset};
    // These reads must stay between the two SetRotation calls, or the player's heading would be
    // baked into the rest rotation. A missing bone keeps the identity and is skipped by Aim.
    if (leftShoulder.bone) leftShoulder.initialRotation = leftShoulder.bone->rotation();
    if (rightShoulder.bone) rightShoulder.initialRotation = rightShoulder.bone->rotation();
    transform().SetRotation(saved);
}

void ShouldersLookAt::LateUpdate() {
    if (!look || look->IsFreeLooking() || !HeldItemWantsShoulders()) return;
    AimShoulders();
}

void ShouldersLookAt::AimShoulders() {
    if (!look) return;
    const Vector3 target = look->lookPositionFar();
    Aim(leftShoulder, target);
    Aim(rightShoulder, target);
}

void ShouldersLookAt::Aim(const ShoulderInfo& shoulder, const Vector3& target) const {
    if (!shoulder.bone) return;
    // The product applies from right to left: the offset first, then the rest rotation, then the
    // turn towards the target. It starts from the stored rest rotation, not the bone's current
    // one, so repeated frames do not add up.
    const Quaternion towards = math::LookRotation(target - shoulder.bone->position());
    shoulder.bone->SetRotation(towards * shoulder.initialRotation *
                               math::Euler(shoulder.rotationOffset));
}

bool ShouldersLookAt::HeldItemWantsShoulders() const {
    const UsableItem* held = hotbar ? hotbar->GetCurrentUsableItemOrHands() : nullptr;
    return held && held->shoulderLookAtWhileHolding;
}

}  // namespace kestrow
