#pragma once
// How a thing shows on a client that it was just hit: its shapes flash
// towards `flashColor` for `flashSeconds`, and a node of it (`shakeNode`, a
// path below the object; blank for the object itself) rocks away from the
// blow by up to `shakeDegrees`, dying out over `shakeSeconds`. A wolf flinches,
// a tree shakes under the axe. Only the look changes: it listens to the
// Combat's client damage event, which the server never raises for itself.
// The local player's own copy does not react: the HUD shows its hurt.
#include <string>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/WeakRef.h"

namespace kestrow {

class Combat;
class MeshShape;

class HitReaction : public Component {
  public:
    Combat* combat = nullptr;  // default: the Combat of this object
    glm::vec4 flashColor{1, 0.35f, 0.3f, 1};
    float flashSeconds = 0;  // 0: no flash
    std::string shakeNode;
    float shakeDegrees = 0;  // 0: no shake
    float shakeSeconds = 0.35f;

    // The shake's angle `t` seconds into it: a quick rocking that dies out.
    static float ShakeAngle(float t, float seconds, float degrees);
    // How far towards the flash colour the shapes are `t` seconds into it.
    static float FlashAmount(float t, float seconds);

    void React(const Vector3& hitNormal);
    bool reacting() const { return flashLeft_ > 0 || shakeLeft_ > 0; }

  protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void StartFlash();
    void EndFlash();
    void StartShake(const Vector3& hitNormal);
    void EndShake();

    std::vector<std::pair<WeakRef<MeshShape>, glm::vec4>> flashed_;  // shapes and their own colours
    float flashLeft_ = 0;
    WeakRef<GameObject> shaken_;  // the node that rocks
    Quaternion restRotation_{1, 0, 0, 0};
    Vector3 shakeAxis_{1, 0, 0};  // in the shaken node's parent space
    float shakeLeft_ = 0;
};

}  // namespace kestrow
