#pragma once
// A node of the world: a name, a tag, a layer, an active flag, a transform and
// its components. Created and destroyed only through the World.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/LifeToken.h"
#include "platform/engine/Transform.h"

namespace kestrow {

class Component;
class World;

class GameObject {
  public:
    GameObject(World& world, std::string name, uint64_t instanceId);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return world_; }
    uint64_t instanceId() const { return instanceId_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // The template this object was made from, empty for objects built in code.
    const std::string& templateName() const { return templateName_; }
    void SetTemplateName(std::string name) { templateName_ = std::move(name); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool destroying() const { return destroying_; }
    bool keptAcrossLoads() const { return keptAcrossLoads_; }
    void SetKeptAcrossLoads(bool kept) { keptAcrossLoads_ = kept; }
    LifeTokenWeak lifeToken() const { return token_; }
    // How many of its components were destroyed while the object stayed: what
    // keeps pointers to its siblings knows from this when to look again.
    uint32_t componentsRemoved() const { return componentsRemoved_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Sends a named message to every component of this object that handles it
    // (enabled or not, as a message is addressed to the object). Returns how
    // many received it; an unknown name reaches nobody and is not an error.
    template <class Arg>
    int SendMessage(std::string_view name, const Arg& arg);
    int SendMessage(std::string_view name);

  private:
    friend class Transform;
    friend class World;
    int Send(std::string_view name, std::type_index type, const void* arg);
    void OnParentChanged();

    World& world_;
    uint64_t instanceId_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string templateName_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool keptAcrossLoads_ = false;
    uint32_t componentsRemoved_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    LifeTokenPtr token_ = std::make_shared<LifeToken>();
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AddComponent(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroying())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (auto& c : components_)
        if (!c->destroying())
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy()) return found;
    found = GetComponents<T>();
    for (Transform* child : transform_.children()) {
        auto more = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class Arg>
int GameObject::SendMessage(std::string_view name, const Arg& arg) {
    return Send(name, typeid(Arg), &arg);
}

}  // namespace kestrow
