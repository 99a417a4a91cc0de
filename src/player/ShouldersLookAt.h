#pragma once
// Turns the shoulder bones towards where the player looks while the held item
// asks for it (a bow drawn, a rifle shouldered), so that the arms point at
// the aim. Runs on every client for every player, after all frame updates,
// so remote players' arms follow their replicated look. Plain component.
#include "platform/engine/Component.h"
#include "player/ShoulderInfo.h"

namespace kestrow {

class PlayerHotbar;
class PlayerLook;

class ShouldersLookAt : public Component {
  public:
    PlayerHotbar* hotbar = nullptr;
    PlayerLook* look = nullptr;
    // Template fields: the bones and their offsets; the rest rotations are taken on wake.
    Transform* leftShoulderBone = nullptr;
    Vector3 leftShoulderRotationOffset{0, 0, 0};
    Transform* rightShoulderBone = nullptr;
    Vector3 rightShoulderRotationOffset{0, 0, 0};

    ShoulderInfo leftShoulder;
    ShoulderInfo rightShoulder;

    // Points both shoulders at the look's far point, left first.
    void AimShoulders();

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void Aim(const ShoulderInfo& shoulder, const Vector3& target) const;
    bool HeldItemWantsShoulders() const;
};

}  // namespace kestrow
