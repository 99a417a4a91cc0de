#pragma once
// Turns the trigger pairs that touched in a physics step into enter, stay and
// exit callbacks. Pairs are kept in a sorted vector, so a step with no trigger
// activity costs one pass over Bullet's contact manifolds and no allocation.
#include <utility>
#include <vector>

class btDispatcher;

namespace kestrow {

class Collider;

class TriggerTracker {
  public:
    // Reads the manifolds of the step that just ran and calls the callbacks.
    void Update(btDispatcher& dispatcher);
    // Drops every pair with `collider` (it leaves the world; no exit call).
    void Forget(const Collider& collider);

  private:
    using Pair = std::pair<Collider*, Collider*>;
    enum class Phase { Enter, Stay, Exit };
    void Collect(btDispatcher& dispatcher);
    void Dispatch(Pair pair, Phase phase);

    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::vector<std::pair<Pair, Phase>> calls_;
};

}  // namespace kestrow
