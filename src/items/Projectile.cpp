#include "items/Projectile.h"

#include <glm/geometric.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "vitals/Combat.h"
#include "vitals/Entity.h"
#include "vitals/Harvestable.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(Projectile) {
    type.Base<NetworkBehaviour>();
    type.Ref("rigidBody", &Projectile::rigidBody);
    type.Ref("collider", &Projectile::collider);
    type.Field("speed", &Projectile::speed);
    type.Field("destroyAfter", &Projectile::destroyAfter);
    type.Field("damage", &Projectile::damage);
}

void Projectile::Start() {
    IgnoreOwnerColliders();
    world().Destroy(&gameObject(), destroyAfter);
}

void Projectile::IgnoreOwnerColliders() {
    GameObject* shooter = owner.get();
    // Without a shooter there is nothing to exempt, and the projectile can then touch anything.
    if (!collider || !shooter) return;
    PhysicsWorld& physics = PhysicsWorld::Of(world());
    for (Collider* own : shooter->GetComponentsInChildren<Collider>(true))
        physics.IgnoreCollision(*collider, *own);
}

// The transform carries the body: a kinematic trigger is moved by its pose.
void Projectile::FixedUpdate() {
    if (ended_) return;
    const Vector3 position = transform().position();
    const Vector3 target = position + direction.get();
    // The step is speed times the time step: 20 at 0.02 s moves 0.4 along direction, provided
    // direction is at least that long, because MoveTowards does not pass its target.
    const Vector3 next = math::MoveTowards(position, target, speed * world().deltaTime());
    // A zero direction has no facing, so the rotation is left as it is.
    if (glm::length(direction.get()) > 1e-6f)
        transform().SetPositionAndRotation(next, math::LookRotation(direction.get()));
    else
        transform().SetPosition(next);
}

// Volumes are no contact: an arrow flies on through water, a ladder's climb
// volume or a wolf's aggro sphere, and stops at what is drawn there.
void Projectile::OnTriggerEnter(Collider& other) {
    if (ended_ || other.isTrigger) return;
    ended_ = true;
    if (isServer()) HitOnServer(other);
    world().Destroy(&gameObject());
}

void Projectile::HitOnServer(Collider& other) {
    Entity* victim = other.gameObject().GetComponentInParent<Entity>();
    if (!victim || !victim->health || victim->health->current() <= 0) return;
    if (!Harvestable::TakesHit(*victim, {})) return;
    GameObject* shooter = owner.get();
    Combat* attacker = shooter ? shooter->GetComponent<Combat>() : nullptr;
    // A shooter that has left adds no bonus: the projectile's own Combat deals
    // its damage alone, as a hit without attacker.
    const int32_t bonus = attacker ? attacker->damage() : 0;
    if (!attacker) attacker = gameObject().GetComponent<Combat>();
    if (!attacker) return;
    attacker->DealDamageAt(*victim, bonus + damage, transform().position(), -direction.get(),
                           &other);
}

}  // namespace kestrow
