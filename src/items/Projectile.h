#pragma once
// A networked missile (an arrow): it flies straight along `direction` at
// `speed`, passes through the shooter's own shapes and through trigger
// volumes, and ends at its first contact with a solid shape or after
// `destroyAfter` seconds. Every copy moves and ends itself;
// only the server's copy deals damage.
//
// When the shooter has left before the projectile lands, it still deals its
// own damage, with no attacker bonus, through a Combat on the projectile's own
// object that names no entity: listeners then hear of a hit without attacker
// (a monster is not sent after a projectile). Without that Combat it deals nothing.
#include <cstdint>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/MathUtil.h"
#include "platform/net/SyncVar.h"

namespace kestrow {

class Collider;
class Rigidbody;

class Projectile : public NetworkBehaviourNonAlloc {
  public:
    Rigidbody* rigidBody = nullptr;
    Collider* collider = nullptr;      // the trigger
    float speed = 1;                   // metres per second, whatever the length of direction
    float destroyAfter = 10;           // seconds
    SyncVar<GameObject*> owner{this};  // the shooter's object (dirty bit 0x1)
    SyncVar<Vector3> direction{this};  // not normalised (dirty bit 0x2)
    int32_t damage = 1;                // the weapon's, server only

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    void IgnoreOwnerColliders();
    void HitOnServer(Collider& other);
    bool ended_ = false;
};

}  // namespace kestrow
