#pragma once
// Death that removes the body for good: the server destroys the object, which
// takes it from every client at once. The death event's other listeners still
// run (drops spawned from the body appear as objects of their own); the
// object itself goes at the end of the frame. Attach OnDeath to the entity's
// health.onEmpty.
#include "core/NetworkBehaviourNonAlloc.h"

namespace kestrow {

class OnDeathDestroy : public NetworkBehaviourNonAlloc {
  public:
    // Server only.
    void OnDeath();

  private:
    bool destroyScheduled_ = false;
};

}  // namespace kestrow
