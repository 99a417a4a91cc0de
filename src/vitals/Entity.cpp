/*
 * Registers the hub's four references by name so a template can wire them, on top of the
 * networking base.
 */
#include "vitals/Entity.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "vitals/Combat.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(Entity) {
    type.Base<NetworkBehaviour>();
    type.Ref("health", &Entity::health);
    type.Ref("combat", &Entity::combat);
    type.Ref("proximityChecker", &Entity::proximityChecker);
    type.Ref("collider", &Entity::collider);
}

// A pure virtual destructor still needs a body, since derived destructors call it.
Entity::~Entity() = default;

}  // namespace kestrow
