#include "level/AggroArea.h"

#include "level/Monster.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "vitals/Entity.h"

namespace kestrow {

KESTROW_COMPONENT(AggroArea) {
    type.Ref("owner", &AggroArea::owner);
}

void AggroArea::OnTriggerEnter(Collider& other) {
    Offer(other);
}

void AggroArea::OnTriggerStay(Collider& other) {
    Offer(other);
}

// A hit zone or a limb is a child of its entity, so look upwards.
void AggroArea::Offer(Collider& other) {
    if (!owner) return;
    if (Entity* entity = other.gameObject().GetComponentInParent<Entity>()) owner->OnAggro(entity);
}

}  // namespace kestrow
