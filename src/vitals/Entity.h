#pragma once
// Everything that can be hit: players, monsters, placed structures and
// harvestable resources. An entity is the hub that weapons and monsters reach
// its health and combat values through; all four references point at
// components of the same object and are set in its template.
#include "core/NetworkBehaviourNonAlloc.h"

namespace kestrow {

class Collider;
class Combat;
class Health;

class Entity : public NetworkBehaviourNonAlloc {
  public:
    Health* health = nullptr;
    Combat* combat = nullptr;
    // The interest-management component. Its type arrives with interest
    // management; until then the template names any component and the
    // entity only carries the reference.
    Component* proximityChecker = nullptr;
    Collider* collider = nullptr;  // the entity's main collider

    // Only its kinds (Player, Monster, Structure, Harvestable) are made.
    ~Entity() override = 0;
};

}  // namespace kestrow
