/*
 * Compares the trigger pairs touching after this step with those of the step before and calls the
 * matching hooks on both objects. Update lists all calls before making the first, because a hook
 * may take a collider out of the world and so change the pair lists through Forget.
 */
#include "platform/physics/TriggerTracker.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace kestrow {

namespace {

// Manifolds keep points a little apart as well; only real overlap counts.
constexpr float kTouching = 0.0001f;

bool Touching(const btPersistentManifold& m) {
    for (int i = 0; i < m.getNumContacts(); ++i)
        if (m.getContactPoint(i).getDistance() <= kTouching) return true;
    return false;
}

// Walks by index and rereads the size each time, so a hook that adds components does not leave a
// dangling iterator.
void SendTo(Collider& self, Collider& other, void (Component::*hook)(Collider&)) {
    auto& components = self.gameObject().components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (!c.destroying() && c.isActiveAndEnabled()) (c.*hook)(other);
    }
}

}  // namespace

void TriggerTracker::Collect(btDispatcher& dispatcher) {
    current_.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        auto* a = static_cast<Collider*>(m.getBody0()->getUserPointer());
        auto* b = static_cast<Collider*>(m.getBody1()->getUserPointer());
        if (!a || !b || !(a->isTrigger || b->isTrigger) || !Touching(m)) continue;
        // Ordering by address makes A-B and B-A the same pair, so duplicates from several
        // manifolds can be removed below.
        current_.push_back(a < b ? Pair{a, b} : Pair{b, a});
    }
    // Both std::unique here and the binary searches in Update need this order.
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
}

void TriggerTracker::Update(btDispatcher& dispatcher) {
    Collect(dispatcher);
    calls_.clear();
    // If P and Q touched before and Q and R touch now, Q gets Stay, R gets Enter and P gets Exit.
    for (const Pair& p : current_) {
        bool wasTouching = std::binary_search(previous_.begin(), previous_.end(), p);
        calls_.push_back({p, wasTouching ? Phase::Stay : Phase::Enter});
    }
    for (const Pair& p : previous_)
        if (!std::binary_search(current_.begin(), current_.end(), p))
            calls_.push_back({p, Phase::Exit});
    // Swapped before any hook runs, so Forget edits the list that the next step compares with.
    std::swap(previous_, current_);
    // A callback may disable a collider, which forgets its pairs: check each call.
    for (size_t i = 0; i < calls_.size(); ++i) {
        auto [a, b] = calls_[i].first;
        if (a && b && a->inWorld() && b->inWorld()) Dispatch(calls_[i].first, calls_[i].second);
    }
}

// Takes the pair by value: Forget may null the entry in calls_ while the hooks run.
void TriggerTracker::Dispatch(Pair pair, Phase phase) {
    auto hook = phase == Phase::Enter  ? &Component::OnTriggerEnter
                : phase == Phase::Stay ? &Component::OnTriggerStay
                                       : &Component::OnTriggerExit;
    SendTo(*pair.first, *pair.second, hook);
    if (pair.first->inWorld() && pair.second->inWorld()) SendTo(*pair.second, *pair.first, hook);
}

void TriggerTracker::Forget(const Collider& collider) {
    auto involves = [&](const Pair& p) { return p.first == &collider || p.second == &collider; };
    std::erase_if(previous_, involves);
    std::erase_if(current_, involves);
    // Blanked, not erased, because Update may be walking calls_ by index.
    for (auto& call : calls_)
        if (involves(call.first)) call.first = {nullptr, nullptr};
}

}  // namespace kestrow
