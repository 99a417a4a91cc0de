#pragma once
// Closes every frame's animation after LateUpdate (PostLateUpdate): pose
// components have shaped their objects by then, so the frame's triggers are
// cleared. The client and the host add it; the dedicated server does not, as
// nothing there reads a trigger, so code that reacts to one starts on its
// rising edge.
#include <vector>

#include "platform/engine/WorldService.h"

namespace kestrow {

class Animator;
class World;

class AnimationService : public WorldService {
  public:
    explicit AnimationService(World& world);
    void PostLateUpdate() override;

  private:
    World& world_;
    std::vector<Animator*> animators_;
};

}  // namespace kestrow
