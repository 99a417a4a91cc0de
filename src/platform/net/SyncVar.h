#pragma once
// A replicated field: SyncVar<int> health{this, &Self::OnHealthChanged, 100};
// The optional notification runs with (old, new) on every client whose copy
// changes, the host included, never on a dedicated server. A field holding a
// pointer to a networked object (GameObject*, NetworkIdentity* or a component
// type) travels as the object's net id and reads back as the receiver's copy,
// or null while that copy does not exist.
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/engine/WeakRef.h"
#include "platform/net/NetValueCodec.h"
#include "platform/net/SyncVarBase.h"

namespace kestrow {

template <class T>
class SyncVar : public SyncVarBase {
  public:
    using Hook = std::function<void(const T& oldValue, const T& newValue)>;

    explicit SyncVar(NetworkBehaviour* owner, T initial = T{})
        : SyncVarBase(owner), value_(std::move(initial)) {}
    template <class B, class M>
    requires std::is_member_function_pointer_v<M> SyncVar(B* owner, M hook, T initial = T{})
        : SyncVarBase(owner),
          value_(std::move(initial)),
          hook_([owner, hook](const T& o, const T& n) { (owner->*hook)(o, n); }) {}

    const T& get() const { return value_; }
    operator const T&() const { return value_; }  // NOLINT: reads like the plain field
    const T* operator->() const { return &value_; }
    SyncVar& operator=(const T& value) {
        Set(value);
        return *this;
    }

    void Set(const T& value) {
        if (value == value_) return;
        if (!hook_ || !owner_.notifiesOwnChanges()) {
            value_ = value;
            MarkChanged();
            return;
        }
        T old = std::exchange(value_, value);
        MarkChanged();
        hook_(old, value_);
    }

    void Serialize(NetworkWriter& writer) const override {
        NetValueCodec<T>::Encode(writer, value_);
    }
    bool Deserialize(NetworkReader& reader) override {
        if (!NetValueCodec<T>::Decode(reader, incoming_, owner_)) return false;
        if (incoming_ == value_) return true;
        std::swap(value_, incoming_);
        if (hook_) hook_(incoming_, value_);
        return true;
    }

  private:
    T value_;
    T incoming_{};  // decode target, kept so that decoding texts reuses its capacity
    Hook hook_;
};

template <NetReference T>
class SyncVar<T> : public SyncVarBase {
  public:
    using Hook = std::function<void(T oldValue, T newValue)>;

    explicit SyncVar(NetworkBehaviour* owner) : SyncVarBase(owner) {}
    template <class B, class M>
    requires std::is_member_function_pointer_v<M> SyncVar(B* owner, M hook)
        : SyncVarBase(owner), hook_([owner, hook](T o, T n) { (owner->*hook)(o, n); }) {}

    T get() const {
        GameObject* object = object_.get();
        if (!object && netId_ != 0) {
            object = FindSpawnedObject(owner_, netId_);
            object_.Reset(object);
        }
        return object ? Cast(object) : nullptr;
    }
    operator T() const { return get(); }  // NOLINT: reads like the plain field
    T operator->() const { return get(); }
    uint32_t netId() const { return netId_; }
    SyncVar& operator=(T target) {
        Set(target);
        return *this;
    }

    void Set(T target) {
        const uint32_t id = NetIdOf(target);
        if (id == netId_ && Target(target) == object_.get()) return;
        const T old = get();
        netId_ = id;
        object_.Reset(Target(target));
        MarkChanged();
        if (hook_ && owner_.notifiesOwnChanges()) hook_(old, target);
    }

    void Serialize(NetworkWriter& writer) const override { writer.WritePackedUInt32(netId_); }
    bool Deserialize(NetworkReader& reader) override {
        uint32_t id = 0;
        if (!reader.ReadPackedUInt32(id)) return false;
        if (id == netId_) return true;
        const T old = get();
        netId_ = id;
        object_.Reset();
        if (hook_) hook_(old, get());
        return true;
    }

  private:
    static T Cast(GameObject* object) {
        if constexpr (std::same_as<std::remove_cv_t<std::remove_pointer_t<T>>, GameObject>) {
            return object;
        } else {
            return object->GetComponent<std::remove_cv_t<std::remove_pointer_t<T>>>();
        }
    }
    static GameObject* Target(T target) {
        if constexpr (std::same_as<std::remove_cv_t<std::remove_pointer_t<T>>, GameObject>) {
            return target;
        } else {
            return target ? &target->gameObject() : nullptr;
        }
    }

    uint32_t netId_ = 0;
    // The object itself: what the server set, or what the net id resolved to.
    mutable WeakRef<GameObject> object_;
    Hook hook_;
};

}  // namespace kestrow
