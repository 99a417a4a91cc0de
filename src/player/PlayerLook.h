#pragma once
// Where a player looks. For the local player: mouse or touch look on the
// scene's main camera, first person (distance 0) or third person behind an
// aim origin with a zoom distance, free look (the view turns, the body stays)
// and the aim point under the crosshair. For everyone else: the owner's look
// direction, replicated in two bytes, so that heads and arms point where that
// player aims.
//
// Sides: the camera work runs on the local player's client only; the
// replicated look is set on the server by the owner's commands and read on
// every client.
#include <cstdint>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/MathUtil.h"
#include "platform/input/KeyCode.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/SyncVar.h"
#include "platform/physics/LayerMask.h"
#include "player/LookMath.h"

namespace kestrow {

class Camera;
class Health;
class IKHandling;
class PlayerMovement;
class Transform;

class PlayerLook : public NetworkBehaviourNonAlloc {
    using Self = PlayerLook;

  public:
    // Template references.
    IKHandling* ik = nullptr;
    PlayerMovement* movement = nullptr;
    Health* health = nullptr;
    Camera* camera = nullptr;  // the scene's main camera, taken on wake

    float lastClientSendTime = 0;
    float XSensitivity = 2;  // degrees per unit of "Mouse X"
    float YSensitivity = 2;
    float MinimumX = -90;  // camera pitch limits, degrees
    float MaximumX = 90;
    Transform* firstPersonParent = nullptr;   // the head point
    Transform* freeLookParent = nullptr;      // the pivot that carries the camera in free look
    Vector3 originalCameraPosition{0, 0, 0};  // the head point in player space
    KeyCode freeLookKey = KeyCode::LeftAlt;
    int32_t viewBlockingLayers = 0;
    float zoomSpeed = 0.5f;
    float distance = 0;  // behind the aim origin; 0 is first person
    float minDistance = 0;
    float maxDistance = 7;
    int32_t raycastLayers = LayerMask::kDefaultRaycastLayers;
    Vector2 firstPersonOffsetStanding{0, 0};
    Vector2 thirdPersonOffsetStanding{0, 1};
    Vector2 thirdPersonOffsetStandingMultiplier{0, 0};
    Vector2 firstPersonOffsetCrouching{0, 0};
    Vector2 thirdPersonOffsetCrouching{0, 0.5f};
    Vector2 thirdPersonOffsetCrouchingMultiplier{0, 0};
    float crouchOriginMultiplier = 0.65f;
    Vector2 firstPersonOffsetCrawling{0, 0};
    Vector2 thirdPersonOffsetCrawling{0, 1};
    Vector2 thirdPersonOffsetCrawlingMultiplier{0, 0};
    float crawlOriginMultiplier = 0.65f;
    Vector2 firstPersonOffsetSwimming{0, 0};
    Vector2 thirdPersonOffsetSwimming{0, 1};
    Vector2 thirdPersonOffsetSwimmingMultiplier{0, 0};
    float swimOriginMultiplier = 0.65f;

    // Replicated look (dirty bits 0x1, 0x2, 0x4).
    SyncVar<bool> syncedIsFreeLooking{this};
    SyncVar<uint8_t> syncedLookDirectionFarXrot{this};
    SyncVar<uint8_t> syncedLookDirectionFarYrot{this};

    // Bodies of the commands: the server stores what the owner says, unchecked.
    void SetLookDirection(uint8_t rotX, uint8_t rotY);
    void SetFreeLooking(bool freeLooking);
    Command<&Self::SetLookDirection> CmdSetLookDirection{this, "CmdSetLookDirection"};
    Command<&Self::SetFreeLooking> CmdSetFreeLooking{this, "CmdSetFreeLooking"};

    Vector3 headPosition() const;
    // The camera's forward for the local player, the replicated one for others.
    Vector3 lookDirectionFar() const;
    Vector3 lookPositionFar() const;
    // Local player only: the first thing under the crosshair, or lookPositionFar.
    Vector3 lookPositionRaycasted() const;
    // From the head to the aim point, so a third-person offset never skews the aim.
    Vector3 lookDirectionRaycasted() const;
    bool InFirstPerson() const { return distance == 0; }
    bool IsFreeLooking() const;
    // The camera moves to the free-look pivot: the view turns, the body stays.
    void InitializeFreeLook();
    // The camera moves back under the player: the body follows the mouse.
    void InitializeForcedLook();

  protected:
    void Awake() override;
    void Start() override;
    void OnStartLocalPlayer() override;
    void Update() override;
    void LateUpdate() override;

  private:
    struct ThirdPersonFrame {
        Vector3 origin;
        Vector2 offset;
        Vector2 multiplier;
    };

    void TakeCamera();
    Vector3 viewOrigin() const;
    void SyncLook();
    void TurnWithMouse();
    bool FreeLookApplies() const;
    void PlaceThirdPerson();
    void PlaceFirstPerson();
    // The capsule's height now over its standing height (1 without a controller).
    float CapsuleHeightRatio() const;
    ThirdPersonFrame FrameForState() const;
    bool alive() const;

    bool started_ = false;
    bool cameraTaken_ = false;
};

}  // namespace kestrow
