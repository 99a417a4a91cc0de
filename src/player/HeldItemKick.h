#pragma once
// Every weapon use is seen in the hand: a melee weapon (bare hands too)
// swings down and back, a ranged one kicks back and up and settles. It moves
// the equipment's weapon mount, so the held model goes with it, and brings it
// back to rest when done. Bare hands have no held model, so in the local
// player's first-person view a fist shape is shown for the swing.
//
// It reacts to the "UPPERBODY_USED" trigger that the hotbar sets on the
// player's animators for a weapon use: on the pressing client at once, on
// every other observer when the server's word arrives.
#include <glm/vec4.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/WeakRef.h"

namespace kestrow {

class Animator;
class PlayerEquipment;
class PlayerHotbar;
class PlayerLook;

class HeldItemKick : public Component {
  public:
    enum class Kind { None, Swing, Recoil };
    // Away from the mount's rest pose, in its parent's space; pitch in
    // degrees, positive tips the held item's front down.
    struct Pose {
        Vector3 offset{0, 0, 0};
        float pitch = 0;
    };

    PlayerHotbar* hotbar = nullptr;
    PlayerEquipment* equipment = nullptr;  // whose weapon mount moves
    PlayerLook* look = nullptr;            // first person or not, for the fist
    Animator* animator = nullptr;          // default: the Animator of this object
    float swingSeconds = 0.32f;
    float swingDegrees = 70;
    float recoilSeconds = 0.2f;
    float recoilDegrees = 10;
    float recoilDistance = 0.07f;  // metres back
    glm::vec4 fistColor{0.86f, 0.67f, 0.53f, 1};

    // The pose `t` seconds into a kick of `kind`; rest before and after it.
    Pose KickPose(Kind kind, float t) const;
    float Duration(Kind kind) const;
    void Play(Kind kind, bool bareHands);
    Kind playing() const { return kind_; }

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void StartFromTrigger();
    void ShowFist(bool shown, const Transform& mount);

    bool triggerWasSet_ = false;
    Kind kind_ = Kind::None;
    bool bareHands_ = false;
    float time_ = 0;
    Vector3 restPosition_{0, 0, 0};
    Quaternion restRotation_{1, 0, 0, 0};
    WeakRef<GameObject> fist_;
};

}  // namespace kestrow
