#pragma once
// A behaviour attached to a game object. The world calls the life-cycle hooks
// in a fixed order (see World.h); a component never calls its own hooks.
//
//   Awake      once, when the object is first active (after template fields are set)
//   OnEnable   each time it becomes enabled on an active object
//   Start      once, before its first FixedUpdate or Update
//   FixedUpdate, Update, LateUpdate   while enabled on an active object
//   OnDisable  each time it stops being enabled or active, and before OnDestroy
//   OnDestroy  once, at the end of the frame in which it was destroyed
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/LifeToken.h"
#include "platform/engine/TimerQueue.h"

namespace kestrow {

class Collider;
class GameObject;
class Transform;
class World;
struct ComponentTypeInfo;

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroying() const { return destroying_; }
    // The registered type of this component, or null for an unregistered one.
    const ComponentTypeInfo* typeInfo() const { return typeInfo_; }
    LifeTokenWeak lifeToken() const { return token_; }

    template <class T>
    T* GetComponent() const;

    // A one-shot or repeating call on the world clock that stops with this component.
    TimerId Invoke(double delay, std::function<void()> call);
    TimerId InvokeRepeating(double firstDelay, double interval, std::function<void()> call);

    // Handles the named message `name` sent to this component's object with an
    // argument of type Arg (see GameObject::SendMessage).
    template <class Arg>
    void HandleMessage(std::string name, std::function<void(const Arg&)> handler);
    void HandleMessage(std::string name, std::function<void()> handler);

    // Life-cycle hooks, called by the world.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only note that this component has nothing to do in
    // the phase, so the world stops calling it there (see World::RunPhase).
    virtual void FixedUpdate() { idlePhases_ |= kIdleFixedUpdate; }
    virtual void Update() { idlePhases_ |= kIdleUpdate; }
    virtual void LateUpdate() { idlePhases_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // When the world shuts down, before any object is destroyed.
    virtual void OnApplicationQuit() {}
    // Trigger callbacks, called by the physics once per physics step.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

  private:
    friend class ComponentRegistry;
    friend class GameObject;
    friend class World;

    struct MessageHandler {
        std::type_index argType;
        std::function<void(const void*)> call;
    };
    // Returns false when the name is handled but with another argument type.
    bool Receive(std::string_view name, std::type_index argType, const void* arg, bool& handled);

    static constexpr uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;

    GameObject* gameObject_ = nullptr;
    const ComponentTypeInfo* typeInfo_ = nullptr;
    LifeTokenPtr token_ = std::make_shared<LifeToken>();
    std::unique_ptr<std::unordered_map<std::string, MessageHandler>> messages_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    uint8_t idlePhases_ = 0;  // the kIdle... phases whose hook this type does not override
};

template <class Arg>
void Component::HandleMessage(std::string name, std::function<void(const Arg&)> handler) {
    if (!messages_) messages_ = std::make_unique<std::unordered_map<std::string, MessageHandler>>();
    (*messages_)
        .insert_or_assign(std::move(name),
                          MessageHandler{typeid(Arg), [h = std::move(handler)](const void* a) {
                                             h(*static_cast<const Arg*>(a));
                                         }});
}

}  // namespace kestrow

// GameObject.h defines the templates that need both classes complete.
#include "platform/engine/GameObject.h"
