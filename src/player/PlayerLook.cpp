/*
 * Turns mouse input into the local player's view and shares a packed form of that view with the
 * other peers. In Update the current look is sent first, then yaw and pitch are applied;
 * LateUpdate limits the pitch, applies the zoom and places the camera in first or third person.
 * The camera's parent doubles as the mode: under the player for normal look, under freeLookParent
 * for free look. The look queries read the camera for the local player and the synced values for
 * others, and all placement builds on originalCameraPosition, captured once by TakeCamera.
 */
#include "player/PlayerLook.h"

#include "core/Utils.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/net/NetworkClient.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "player/IKHandling.h"
#include "player/PlayerMovement.h"
#include "vitals/Health.h"

namespace kestrow {

namespace {

constexpr float kFarDistance = 9999;
// The third-person camera stops this far in front of what blocks its view.
constexpr float kWallGap = 0.1f;

// Widens a sideways and upward offset to three dimensions, with no forward part.
Vector3 Flat(const Vector2& v) {
    return {v.x, v.y, 0};
}

}  // namespace

KESTROW_COMPONENT(PlayerLook) {
    type.Base<NetworkBehaviour>();
    type.Ref("ik", &PlayerLook::ik);
    type.Ref("movement", &PlayerLook::movement);
    type.Ref("health", &PlayerLook::health);
    type.Field("XSensitivity", &PlayerLook::XSensitivity);
    type.Field("YSensitivity", &PlayerLook::YSensitivity);
    type.Field("MinimumX", &PlayerLook::MinimumX);
    type.Field("MaximumX", &PlayerLook::MaximumX);
    type.Ref("firstPersonParent", &PlayerLook::firstPersonParent);
    type.Ref("freeLookParent", &PlayerLook::freeLookParent);
    type.Field("freeLookKey", &PlayerLook::freeLookKey);
    type.Field("viewBlockingLayers", &PlayerLook::viewBlockingLayers);
    type.Field("zoomSpeed", &PlayerLook::zoomSpeed);
    type.Field("distance", &PlayerLook::distance);
    type.Field("minDistance", &PlayerLook::minDistance);
    type.Field("maxDistance", &PlayerLook::maxDistance);
    type.Field("raycastLayers", &PlayerLook::raycastLayers);
    type.Field("firstPersonOffsetStanding", &PlayerLook::firstPersonOffsetStanding);
    type.Field("thirdPersonOffsetStanding", &PlayerLook::thirdPersonOffsetStanding);
    type.Field("thirdPersonOffsetStandingMultiplier",
               &PlayerLook::thirdPersonOffsetStandingMultiplier);
    type.Field("firstPersonOffsetCrouching", &PlayerLook::firstPersonOffsetCrouching);
    type.Field("thirdPersonOffsetCrouching", &PlayerLook::thirdPersonOffsetCrouching);
    type.Field("thirdPersonOffsetCrouchingMultiplier",
               &PlayerLook::thirdPersonOffsetCrouchingMultiplier);
    type.Field("crouchOriginMultiplier", &PlayerLook::crouchOriginMultiplier);
    type.Field("firstPersonOffsetCrawling", &PlayerLook::firstPersonOffsetCrawling);
    type.Field("thirdPersonOffsetCrawling", &PlayerLook::thirdPersonOffsetCrawling);
    type.Field("thirdPersonOffsetCrawlingMultiplier",
               &PlayerLook::thirdPersonOffsetCrawlingMultiplier);
    type.Field("crawlOriginMultiplier", &PlayerLook::crawlOriginMultiplier);
    type.Field("firstPersonOffsetSwimming", &PlayerLook::firstPersonOffsetSwimming);
    type.Field("thirdPersonOffsetSwimming", &PlayerLook::thirdPersonOffsetSwimming);
    type.Field("thirdPersonOffsetSwimmingMultiplier",
               &PlayerLook::thirdPersonOffsetSwimmingMultiplier);
    type.Field("swimOriginMultiplier", &PlayerLook::swimOriginMultiplier);
}

// Each player's component finds the same main camera, remote players' included, so code that moves
// or reads it must check isLocalPlayer() first or be reached only after such a check.
void PlayerLook::Awake() {
    camera = Camera::Main(world());
}

void PlayerLook::Start() {
    started_ = true;
    // The camera is taken by whichever of Start and OnStartLocalPlayer comes later.
    if (isLocalPlayer()) TakeCamera();
}

// On a host the player may become the local one only after it started.
void PlayerLook::OnStartLocalPlayer() {
    if (started_) TakeCamera();
}

void PlayerLook::TakeCamera() {
    // A second run would move the camera back to the head and capture a new base position from
    // whatever pose the player then has.
    if (!camera || cameraTaken_) return;
    cameraTaken_ = true;
    camera->transform().SetParent(&transform(), false);
    camera->transform().SetRotation(transform().rotation());
    camera->transform().SetPosition(headPosition());
    // Read only after the parent and world position are set: it is the head point in the player's
    // own space, from which both camera placements start.
    originalCameraPosition = camera->transform().localPosition();
}

void PlayerLook::SetLookDirection(uint8_t rotX, uint8_t rotY) {
    syncedLookDirectionFarXrot = rotX;
    syncedLookDirectionFarYrot = rotY;
}

void PlayerLook::SetFreeLooking(bool freeLooking) {
    syncedIsFreeLooking = freeLooking;
}

Vector3 PlayerLook::headPosition() const {
    return firstPersonParent ? firstPersonParent->position() : transform().position();
}

// Meaningful for the local player only, since the camera belongs to that player's view;
// lookPositionFar uses the head for everyone else.
Vector3 PlayerLook::viewOrigin() const {
    return camera ? camera->transform().position() : headPosition();
}

Vector3 PlayerLook::lookDirectionFar() const {
    // For other players this is as coarse as two bytes allow and lags by the send interval and the
    // network delay.
    if (!isLocalPlayer())
        return UncompressDirection({syncedLookDirectionFarXrot, syncedLookDirectionFarYrot});
    return camera ? camera->transform().forward() : transform().forward();
}

Vector3 PlayerLook::lookPositionFar() const {
    const Vector3 origin = isLocalPlayer() ? viewOrigin() : headPosition();
    return origin + lookDirectionFar() * kFarDistance;
}

Vector3 PlayerLook::lookPositionRaycasted() const {
    if (!isLocalPlayer()) {
        world().log().Error(
            "PlayerLook.lookPositionRaycasted isn't synced so you can only call it on the local "
            "player right now.\n    on " +
            gameObject().name());
        return {0, 0, 0};
    }
    RaycastHit hit;
    // The player's own object is left out, as a third-person camera behind it would otherwise aim
    // at its back. If nothing is hit, the far point stands in.
    if (Utils::RaycastWithout(viewOrigin(), lookDirectionFar(), hit,
                              PhysicsWorld::kMaxQueryDistance, gameObject(), raycastLayers))
        return hit.point;
    return lookPositionFar();
}

// The direction from the head to the aim point, which differs from the camera's forward when the
// camera stands away from the head. An aim point 3 to the right and 4 ahead of the head has length
// 5 and gives (0.6, 0, 0.8). When both points coincide the result is zero, not a unit vector.
Vector3 PlayerLook::lookDirectionRaycasted() const {
    const Vector3 toAim = lookPositionRaycasted() - headPosition();
    const float length = glm::length(toAim);
    return length > 1e-6f ? toAim / length : Vector3(0, 0, 0);
}

bool PlayerLook::IsFreeLooking() const {
    if (!isLocalPlayer()) return syncedIsFreeLooking;
    // No separate flag exists locally: moving the camera to another parent changes this answer,
    // and with it what SyncLook sends.
    return camera && freeLookParent && camera->transform().parent() == freeLookParent;
}

void PlayerLook::InitializeFreeLook() {
    if (!camera || !freeLookParent) return;
    camera->transform().SetParent(freeLookParent, false);
    // The identity rotation makes each free look start from the player's facing, not from where
    // the last one ended.
    freeLookParent->SetLocalRotation(Quaternion(1, 0, 0, 0));
    if (ik) ik->lookAtBodyWeightActive = false;
}

void PlayerLook::InitializeForcedLook() {
    if (!camera) return;
    camera->transform().SetParent(&transform(), false);
    if (ik) ik->lookAtBodyWeightActive = true;
}

bool PlayerLook::alive() const {
    // A player without a Health component counts as alive.
    return !health || health->current() > 0;
}

void PlayerLook::Update() {
    if (!isLocalPlayer()) return;
    // Sent before the mouse is applied, so the packed look is the one LateUpdate limited last
    // frame. After TurnWithMouse the pitch may lie outside its limits until LateUpdate runs.
    SyncLook();
    TurnWithMouse();
}

// At most one pair of small commands per send interval, and none while the
// packed look stays the same.
void PlayerLook::SyncLook() {
    NetworkClient* client = world().service<NetworkClient>();
    if (!client || !client->isConnected()) return;
    const auto now = static_cast<float>(world().time());
    // With an interval of 0.1 and a last check at 5.00, a frame at 5.06 returns here and one at
    // 5.12 goes on.
    if (now - lastClientSendTime < syncInterval) return;
    const PackedDirection packed = CompressDirection(lookDirectionFar());
    // The comparison is with the synced values, so a look the server has not yet echoed back can
    // be sent again after the next interval.
    if (packed.x != syncedLookDirectionFarXrot || packed.y != syncedLookDirectionFarYrot)
        CmdSetLookDirection(packed.x, packed.y);
    if (IsFreeLooking() != syncedIsFreeLooking) CmdSetFreeLooking(IsFreeLooking());
    // Set even when nothing was sent, so the comparison itself also runs at most once per
    // interval.
    lastClientSendTime = now;
}

bool PlayerLook::FreeLookApplies() const {
    // Climbing forces free look without any key, in first person too. The key works only while the
    // camera is away from the head.
    if (movement && movement->state == MoveState::CLIMBING) return true;
    const InputService* in = world().service<InputService>();
    return in && in->GetKey(freeLookKey) && !in->AnyInputActive() && distance > 0;
}

void PlayerLook::TurnWithMouse() {
    if (!camera) return;
    // Both stay 0 while the player is dead or the cursor is unlocked, but the mode switch below
    // still runs, so starting or ending a climb moves the camera to the right parent.
    float h = 0, v = 0;
    const InputService* in = world().service<InputService>();
    if (in && alive() && in->cursorLocked()) {
        h = in->GetAxis("Mouse X") * XSensitivity;
        v = in->GetAxis("Mouse Y") * YSensitivity;
    }
    if (FreeLookApplies()) {
        if (!IsFreeLooking()) InitializeFreeLook();
        // Yaw turns only the pivot, so the body keeps its facing while the player looks around.
        if (freeLookParent) freeLookParent->Rotate({0, h, 0});
    } else {
        if (camera->transform().parent() != &transform()) InitializeForcedLook();
        if (h != 0) {
            transform().Rotate({0, h, 0});
            if (movement) movement->KeepGround();
        }
    }
    // Pitch goes to the camera alone in both modes; the body is only ever turned about its
    // vertical axis here.
    camera->transform().Rotate({-v, 0, 0});
}

void PlayerLook::LateUpdate() {
    if (!isLocalPlayer() || !camera) return;
    Transform& view = camera->transform();
    // Limits the total pitch rather than this frame's step, so a fast mouse movement cannot carry
    // the view past MinimumX or MaximumX.
    view.SetLocalRotation(
        glm::normalize(ClampRotationAroundXAxis(view.localRotation(), MinimumX, MaximumX)));
    const InputService* in = world().service<InputService>();
    if (in && !in->IsCursorOverUserInterface())
        distance =
            math::Clamp(distance - in->GetZoomUniversal() * zoomSpeed, minDistance, maxDistance);
    // The exact comparison works because clamping returns the limit itself: with minDistance 0,
    // zooming in too far gives exactly 0 and so first person.
    if (distance != 0) {
        PlaceThirdPerson();
    } else {
        PlaceFirstPerson();
    }
}

PlayerLook::ThirdPersonFrame PlayerLook::FrameForState() const {
    const MoveState state = movement ? movement->state : MoveState::IDLE;
    switch (state) {
        case MoveState::CROUCHING:
            return {originalCameraPosition * crouchOriginMultiplier, thirdPersonOffsetCrouching,
                    thirdPersonOffsetCrouchingMultiplier};
        case MoveState::CRAWLING:
            return {originalCameraPosition * crawlOriginMultiplier, thirdPersonOffsetCrawling,
                    thirdPersonOffsetCrawlingMultiplier};
        case MoveState::SWIMMING:
            return {originalCameraPosition * swimOriginMultiplier, thirdPersonOffsetSwimming,
                    thirdPersonOffsetSwimmingMultiplier};
        // Every other state, and a player without movement, uses the standing values.
        default:
            return {originalCameraPosition, thirdPersonOffsetStanding,
                    thirdPersonOffsetStandingMultiplier};
    }
}

// Behind the aim origin by `distance`, pulled in to just before whatever
// stands between the two; the camera keeps its rotation.
void PlayerLook::PlaceThirdPerson() {
    const ThirdPersonFrame frame = FrameForState();
    // The multiplier part grows with the zoom. Origin (0, 1.6, 0), offset (0.2, 0), multiplier
    // (0.1, 0) and distance 3 give (0.5, 1.6, 0) in the player's space.
    const Vector3 local = frame.origin + Flat(frame.offset) + Flat(frame.multiplier) * distance;
    const Vector3 aimOrigin = transform().TransformPoint(local);
    const Vector3 forward = camera->transform().forward();
    const Vector3 wanted = aimOrigin - forward * distance;
    float d = distance;
    RaycastHit hit;
    if (PhysicsWorld::Of(world()).Linecast(aimOrigin, wanted, hit,
                                           {.layerMask = viewBlockingLayers}))
        d = math::Distance(aimOrigin, hit.point) - kWallGap;
    camera->transform().SetPosition(aimOrigin - forward * d);
}

// The eye keeps its place in the capsule whatever its height: the standing
// head point scaled by the capsule's height. The posed head itself is no guide
// (lying down puts it a body length ahead), and a fixed share of the standing
// height would leave a crawler's eye far above its quarter-height capsule,
// inside its own head.
void PlayerLook::PlaceFirstPerson() {
    Vector3 eye = originalCameraPosition;
    // Only the height is scaled: an eye at 1.6 in a capsule at half its default height comes to
    // 0.8. The state's offset is added afterwards, unscaled.
    eye.y *= CapsuleHeightRatio();
    const MoveState state = movement ? movement->state : MoveState::IDLE;
    switch (state) {
        case MoveState::CROUCHING:
            eye += Flat(firstPersonOffsetCrouching);
            break;
        case MoveState::CRAWLING:
            eye += Flat(firstPersonOffsetCrawling);
            break;
        case MoveState::SWIMMING:
            eye += Flat(firstPersonOffsetSwimming);
            break;
        default:
            eye += Flat(firstPersonOffsetStanding);
            break;
    }
    camera->transform().SetPosition(transform().TransformPoint(eye));
}

float PlayerLook::CapsuleHeightRatio() const {
    const CharacterController* cc = movement ? movement->controller : nullptr;
    // Without a controller or a positive default height the ratio is 1, which leaves the eye at
    // standing height and avoids a division by zero.
    if (!cc || !(cc->defaultHeight() > 0)) return 1;
    return cc->height / cc->defaultHeight();
}

}  // namespace kestrow
