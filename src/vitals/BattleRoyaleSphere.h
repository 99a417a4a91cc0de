#pragma once
// The shrinking safe zone. On the server it shrinks a little every frame
// (exponentially, never to nothing) and once a second hurts every online
// player outside it by damagePerTick, straight off the health: no defence,
// no minimum, no events, no combat time. It sends nothing of its own; the
// scale reaches clients however the object's transform does.
#include <cstdint>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/TimerQueue.h"

namespace kestrow {

class SphereCollider;

class BattleRoyaleSphere : public NetworkBehaviourNonAlloc {
  public:
    SphereCollider* collider = nullptr;
    float shrinkSpeed = 0.01f;  // share of the scale lost per second
    int32_t damagePerTick = 100;

    // The collider's radius × the largest axis of the object's world scale.
    float radius() const;
    // Strictly beyond the radius: standing on the surface is safe.
    bool IsOutside(const Vector3& position) const;
    // Server-only: one damage tick over the online players.
    void DamageTick();

    void OnStartServer() override;
    void OnStopServer() override;
    void Update() override;

  private:
    TimerId damageTimer_ = 0;
};

}  // namespace kestrow
