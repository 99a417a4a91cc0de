#pragma once
// The ways an aim finds something to use. A thin ray alone is a poor finder of
// small things lying on the ground, and never meets water, whose volume is a
// trigger the aim passes through; so when the ray meets nothing usable, the
// things near it count too, and then a drinkable surface along it. Each stays
// in sight: nothing is found past what the ray met first.
#include "platform/engine/MathUtil.h"

namespace kestrow {

class Collider;
class GameObject;
class Interactable;

class InteractableSearch {
  public:
    // The interactable of the hit collider's object (or a parent), when its
    // pivot lies within `range` of `head`; none otherwise.
    static Interactable* WithinReach(const Vector3& head, const Collider& hit, float range);

    // An interactable on the interactables' layer within `tolerance` of the
    // ray from `head` along `direction`, no farther along it than `blocked`
    // (where the ray met something) plus the tolerance, in plain sight of the
    // head, with its pivot within `range`. `self`'s colliders are passed through.
    static Interactable* NearAim(GameObject& self, const Vector3& head, const Vector3& direction,
                                 float blocked, float tolerance, float range);

    // An interactable reached at its surface (water) that the ray enters on
    // the water layer before `blocked`.
    static Interactable* SurfaceAlong(GameObject& self, const Vector3& head,
                                      const Vector3& direction, float blocked);
};

}  // namespace kestrow
