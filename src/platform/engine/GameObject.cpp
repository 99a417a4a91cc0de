/*
 * Implements the object's active state, its ownership of components and message delivery. The
 * object changes its own state first and then tells the World, which gets the previous active
 * state or the new component. Messages go straight to the components, without passing through the
 * World.
 */
#include "platform/engine/GameObject.h"

#include <cassert>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

GameObject::GameObject(World& world, std::string name, uint64_t instanceId)
    : world_(world), instanceId_(instanceId), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0..31");
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Must be read before the flag changes, because activeInHierarchy looks at activeSelf_. Under
    // an inactive parent it is false before and after.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    world_.OnActiveChanged(*this, wasActive);
}

void GameObject::OnParentChanged() {
    // Moving under an inactive parent (or out from under one) changes whether
    // the components run, just like SetActive.
    world_.OnActiveChanged(*this, !activeInHierarchy());
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    assert(component && !component->gameObject_ && "a component belongs to one object");
    Component* raw = component.get();
    // The back pointer, type info and ownership are all in place before the World hears of the
    // component.
    raw->gameObject_ = this;
    if (!raw->typeInfo_)
        raw->typeInfo_ = ComponentRegistry::Instance().Find(std::type_index(typeid(*raw)));
    components_.push_back(std::move(component));
    world_.OnComponentAdded(*raw);
    return raw;
}

int GameObject::SendMessage(std::string_view name) {
    // typeid(void) with a null pointer stands for a message without an argument.
    return Send(name, typeid(void), nullptr);
}

int GameObject::Send(std::string_view name, std::type_index type, const void* arg) {
    int received = 0;
    // A handler may add components; iterate by index over the ones present now.
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        bool handled = false;
        // This reference survives a handler that adds components: growing the vector moves the
        // unique_ptrs, not the components they own.
        Component& c = *components_[i];
        if (c.destroying()) continue;
        if (!c.Receive(name, type, arg, handled))
            world_.log().Warning("message " + std::string(name) + " sent to " + name_ +
                                 " with an argument its handler does not take");
        received += handled ? 1 : 0;
    }
    return received;
}

}  // namespace kestrow
