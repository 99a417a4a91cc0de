#pragma once
// A per-world list of the components of one kind, kept by the components themselves:
// each joins it (when woken or enabled) and leaves it (when destroyed or disabled), so
// a look over all of them never walks every object of a level.
//
//   void Drop::OnEnable() { WorldList<Drop>::Join(*this); }
//   void Drop::OnDisable() { WorldList<Drop>::Leave(*this); }
//   for (Drop* drop : WorldList<Drop>::Of(world)) ...
#include <algorithm>
#include <vector>

#include "platform/engine/World.h"

namespace kestrow {

template <class T>
class WorldList {
  public:
    // In the order they joined.
    static const std::vector<T*>& Of(World& world) { return Get(world).members_; }
    static void Join(T& member) { Get(member.world()).members_.push_back(&member); }
    static void Leave(T& member) { std::erase(Get(member.world()).members_, &member); }

  private:
    static WorldList& Get(World& world) { return world.registry<WorldList>(); }

    std::vector<T*> members_;
};

}  // namespace kestrow
