/*
 * Gathers the animators of active objects that are not being destroyed, then ends the frame on
 * each.
 */
#include "platform/animation/AnimationService.h"

#include "platform/animation/Animator.h"
#include "platform/engine/World.h"

namespace kestrow {

AnimationService::AnimationService(World& world) : world_(world) {
    animators_.reserve(256);
}

void AnimationService::PostLateUpdate() {
    // The pointers are not owned and serve this pass only; clearing keeps the reserved capacity.
    animators_.clear();
    for (auto& o : world_.objects()) {
        if (o->destroying() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (auto* a = dynamic_cast<Animator*>(c.get())) animators_.push_back(a);
    }
    for (Animator* a : animators_)
        a->EndFrame();
}

}  // namespace kestrow
