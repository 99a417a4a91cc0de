#pragma once
// The components of an object that implement one bonus interface (I), found
// once and kept for the object's life, and the sum of what they give. A
// component that is destroyed later simply stops counting.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/LifeToken.h"
#include "vitals/SaturatingInt.h"

namespace kestrow {

template <class I>
class BonusComponents {
  public:
    // The object's own components only (the vitals' rule).
    void CollectOnce(const GameObject& object) {
        if (collected_) return;
        Take(object.GetComponents<I>());
        removedSeen_ = object.componentsRemoved();
    }
    // The object and its active children (the combat rule).
    void CollectWithChildren(const GameObject& object) {
        Take(object.GetComponentsInChildren<I>());
    }
    bool collected() const { return collected_; }

    // Σ bonus over the object's own bonus components (collected on the first
    // call). The vitals ask several times a frame; checking each component's
    // life token was a cache miss each time, so the list is checked only when
    // the object has lost a component since.
    template <class F>
    int32_t SumOwn(const GameObject& object, F bonus) {
        CollectOnce(object);
        if (object.componentsRemoved() != removedSeen_) {
            std::erase_if(entries_, [](auto& entry) { return entry.second.expired(); });
            removedSeen_ = object.componentsRemoved();
        }
        int64_t sum = 0;
        for (auto& entry : entries_)
            sum += bonus(*entry.first);
        return SaturateToInt32(sum);
    }

    // Σ bonus(component) over the live components, pinned to 32 bits.
    template <class F>
    int32_t Sum(F bonus) const {
        int64_t sum = 0;
        for (auto& [component, token] : entries_)
            if (!token.expired()) sum += bonus(*component);
        return SaturateToInt32(sum);
    }
    std::vector<I*> components() const {
        std::vector<I*> live;
        for (auto& [component, token] : entries_)
            if (!token.expired()) live.push_back(component);
        return live;
    }

  private:
    void Take(const std::vector<I*>& found) {
        entries_.clear();
        for (I* component : found)
            entries_.emplace_back(component, dynamic_cast<Component*>(component)->lifeToken());
        collected_ = true;
    }

    std::vector<std::pair<I*, LifeTokenWeak>> entries_;
    bool collected_ = false;
    uint32_t removedSeen_ = 0;  // the object's componentsRemoved() when last checked
};

}  // namespace kestrow
