#pragma once
// One running game instance: its objects, clock, timers, random source, log,
// stored settings, services (physics, network, ...) and the registries that
// the game treats as process-wide. A process runs one world; tests run several
// side by side and step them in turn.
//
// One frame (Step) runs, in this order:
//   1. services' EarlyUpdate (input, network receive, console lines)
//   2. per fixed step (0.02 s) that fits the frame: pending Starts, every
//      FixedUpdate, then the services' AfterFixedUpdate (the work components
//      handed in during FixedUpdate: the server's move replays on workers),
//      then the services' FixedStep (physics step, triggers)
//   3. pending Starts, every Update, then due timers and continuations
//   4. every LateUpdate, then the services' PostLateUpdate (animation)
//   5. services' NetworkSend
//   6. services' Render
//   7. deferred destruction: OnDisable and OnDestroy, then the objects go
// Components run in the order they were created, services in the order they
// were added. What each phase holds on the dedicated server, and which threads
// run beside the frame, is written out in src/app/DedicatedServer.h. Step
// records its thread as the world's frame thread (see FrameThread).
// Many behaviours depend on this order; change it only here and say why.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Clock.h"
#include "platform/engine/FrameThread.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/engine/TimerQueue.h"
#include "platform/engine/WorldService.h"

namespace kestrow {

class StoredSettings;

struct WorldOptions {
    std::string name = "world";           // shown in every log line of this world
    std::filesystem::path dataFolder;     // database and stored settings; empty = the user's
    std::filesystem::path contentFolder;  // templates and definitions; empty = the shipped data
    uint64_t seed = 1;
    bool headless = true;  // no window, GL or audio
    // False where nobody ever looks at the world (a scripted player): what only
    // shows on screen may be left out.
    bool watched = true;
};

class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const std::string& name() const { return options_.name; }
    bool headless() const { return options_.headless; }
    bool watched() const { return options_.watched; }
    Logger& log() { return log_; }
    const Clock& clock() const { return clock_; }
    double time() const { return clock_.time(); }
    float deltaTime() const { return clock_.deltaTime(); }
    Random& random() { return random_; }
    TimerQueue& timers() { return timers_; }
    TemplateLibrary& templates() { return templates_; }
    SceneManager& scenes() { return scenes_; }
    StoredSettings& settings();
    // The thread that steps this world (see FrameThread).
    const FrameThread& frameThread() const { return frameThread_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    const std::filesystem::path& contentFolder() const { return contentFolder_; }

    // Objects.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Builds a copy of a template (see TemplateInstantiator); null when it fails.
    GameObject* Instantiate(const std::string& templateName, const Vector3& position = {},
                            const Quaternion& rotation = Quaternion(1, 0, 0, 0),
                            Transform* parent = nullptr);
    // Builds an object definition; the definition's own pose stays.
    GameObject* InstantiateDefinition(const nlohmann::json& definition,
                                      Transform* parent = nullptr);
    // Destruction takes effect at the end of the frame (or after `delay` seconds).
    void Destroy(GameObject* object, double delay = 0);
    void Destroy(Component* component);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // The first active object with that name, or a path "Parent/Child" from a root object.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Timers on the world clock; with an owner they stop when it is destroyed.
    TimerId After(double delay, std::function<void()> call, LifeTokenWeak owner = {});
    TimerId Every(double firstDelay, double interval, std::function<void()> call,
                  LifeTokenWeak owner = {});

    // Services.
    template <class T, class... Args>
    T& AddService(Args&&... args);
    template <class T>
    T* service() const;

    // A per-world instance of T (the game's "process-wide" registries), made on first use.
    template <class T>
    T& registry();

    // Runs one frame of `dt` seconds (see the order above).
    void Step(float dt);
    // Runs frames of `dt` until `seconds` have passed on the world clock.
    void Advance(double seconds, float dt = Clock::kFixedDeltaTime);
    // Destroys every object (OnDisable, OnDestroy) and stops the services.
    // Runs once; the destructor calls it when nobody did.
    void Shutdown();
    bool shutDown() const { return shutDown_; }

    // Life cycle plumbing for GameObject; not for game code.
    void OnComponentAdded(Component& component);
    void OnActiveChanged(GameObject& object, bool wasActive);
    void OnComponentEnabledChanged(Component& component);
    uint64_t NextInstanceId() { return ++lastInstanceId_; }
    // While templates are being built, added components wait for Activate.
    bool building() const { return buildDepth_ > 0; }
    void BeginBuild() { ++buildDepth_; }
    void EndBuild() { --buildDepth_; }
    void ActivateTree(GameObject& root);

  private:
    void RunPendingStarts();
    void RunFixedSteps(int steps);
    template <class Hook>
    void RunPhase(std::vector<Component*>& phase, uint8_t idleBit, Hook hook);
    void Awaken(Component& c);
    void EnableIfActive(Component& c);
    void DisableIfEnabled(Component& c);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void FlushDestroyed();
    void CollectSubtree(GameObject& object, std::vector<GameObject*>& out);

    WorldOptions options_;
    std::filesystem::path dataFolder_;
    std::filesystem::path contentFolder_;
    Logger log_;
    Clock clock_;
    Random random_;
    TimerQueue timers_;
    TemplateLibrary templates_;
    SceneManager scenes_;
    std::unique_ptr<StoredSettings> settings_;
    FrameThread frameThread_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // every component in order of creation
    // The components whose hook of one phase may do something, in the same
    // order: a component leaves a list once its type's hook proved to be the
    // base one. Most components of a big world (shapes, colliders, network
    // identities) have no per-frame work, and each call was a cache miss.
    std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldService>>> services_;
    std::map<std::type_index, std::shared_ptr<void>> registries_;
    uint64_t lastInstanceId_ = 0;
    int buildDepth_ = 0;
    bool shutDown_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (auto& o : objects_)
        if (!o->destroying() && (includeInactive || o->activeInHierarchy()))
            if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    for (auto& o : objects_)
        if (!o->destroying() && (includeInactive || o->activeInHierarchy()))
            for (T* t : o->GetComponents<T>())
                found.push_back(t);
    return found;
}

template <class T, class... Args>
T& World::AddService(Args&&... args) {
    auto service = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *service;
    services_.emplace_back(std::type_index(typeid(T)), std::move(service));
    return ref;
}

template <class T>
T* World::service() const {
    for (auto& [type, s] : services_)
        if (type == typeid(T)) return static_cast<T*>(s.get());
    return nullptr;
}

template <class T>
T& World::registry() {
    auto& slot = registries_[typeid(T)];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}

}  // namespace kestrow
