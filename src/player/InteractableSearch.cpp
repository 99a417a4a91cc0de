/*
 * Finds something usable for an aim from the head, in three separate ways: from a collider already
 * hit, near the ray, or on a water surface along it. NearAim passes its own hit through
 * WithinReach, so both apply the same pivot distance. SurfaceAlong accepts just the interactables
 * that WithinReach turns down, those not reached at their pivot.
 */
#include "player/InteractableSearch.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/Interactable.h"

namespace kestrow {

Interactable* InteractableSearch::WithinReach(const Vector3& head, const Collider& hit,
                                              float range) {
    auto* interactable = hit.gameObject().GetComponentInParent<Interactable>();
    // Interactable has no transform, so this casts across to the Component side of the same
    // object. A null `interactable` casts to null, so one check covers both cases.
    auto* component = dynamic_cast<Component*>(interactable);
    if (!component || !interactable->reachedAtPivot()) return nullptr;
    const float pivotDistance = glm::distance(head, component->transform().position());
    return pivotDistance <= range ? interactable : nullptr;
}

Interactable* InteractableSearch::NearAim(GameObject& self, const Vector3& head,
                                          const Vector3& direction, float blocked, float tolerance,
                                          float range) {
    if (tolerance <= 0) return nullptr;
    const PhysicsWorld& physics = PhysicsWorld::Of(self.world());
    QueryFilter near{.layerMask = 1 << LayerMask::kInteractable};
    near.ignoreHierarchy = &self.transform();
    RaycastHit hit;
    // With a range of 2.5 and a tolerance of 0.3, a ray blocked at 2 sweeps 2.3, and one blocked
    // at 2.4 stops at 2.5.
    if (!physics.SphereCast(head, tolerance, direction, hit, std::min(blocked + tolerance, range),
                            near) ||
        !hit.collider)
        return nullptr;
    Interactable* found = WithinReach(head, *hit.collider, range);
    if (!found) return nullptr;
    // The sphere passes through walls; the line to the thing must not.
    QueryFilter sight;
    // The line ends at the centre of the found collider, so without this the thing would block the
    // sight of itself.
    sight.ignore[0] = hit.collider;
    sight.ignoreHierarchy = &self.transform();
    return physics.Linecast(head, hit.collider->bounds().center(), sight) ? nullptr : found;
}

Interactable* InteractableSearch::SurfaceAlong(GameObject& self, const Vector3& head,
                                               const Vector3& direction, float blocked) {
    QueryFilter water{.layerMask = 1 << LayerMask::kWater, .hitTriggers = true};
    water.ignoreHierarchy = &self.transform();
    RaycastHit hit;
    if (!PhysicsWorld::Of(self.world()).Raycast(head, direction, hit, blocked, water) ||
        !hit.collider)
        return nullptr;
    auto* interactable = hit.collider->gameObject().GetComponentInParent<Interactable>();
    return interactable && !interactable->reachedAtPivot() ? interactable : nullptr;
}

}  // namespace kestrow
