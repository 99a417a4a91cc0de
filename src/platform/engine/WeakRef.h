#pragma once
// A reference to an object or component that reads as null once its target is
// destroyed. Use it for anything held across frames that another object may
// destroy (a monster's target, an opened chest), never a raw pointer.
#include "platform/engine/LifeToken.h"

namespace kestrow {

template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* target) { Reset(target); }  // NOLINT: implicit from a pointer on purpose

    void Reset(T* target = nullptr) {
        target_ = target;
        token_ = target ? target->lifeToken() : LifeTokenWeak{};
    }
    T* get() const { return token_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

  private:
    T* target_ = nullptr;
    LifeTokenWeak token_;
};

}  // namespace kestrow
