#pragma once
// Pick-ups scattered around a dying body: every entry of the drop table is
// rolled on its own (so several can drop in one death, each at most once),
// and a drop lands on reachable navigation-mesh ground near the body, or on
// the body's own spot when there is none. Attach OnDeath to health.onEmpty.
#include <string>
#include <vector>

#include "core/NetworkBehaviourNonAlloc.h"
#include "vitals/ItemDropChance.h"

namespace kestrow {

class DropRandomItemsOnDeath : public NetworkBehaviourNonAlloc {
  public:
    std::vector<ItemDropChance> dropChances;
    float radiusMultiplier = 1;  // metres
    int32_t dropSolverAttempts = 3;

    // Server only: rolls each entry with the world's random source.
    void OnDeath();
    // Server only: a copy of the template near the body, spawned for everyone.
    void DropItemAtRandomPosition(const std::string& drop);
};

}  // namespace kestrow
