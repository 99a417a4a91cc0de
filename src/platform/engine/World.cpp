/*
 * Keeps the world's objects and drives their components through frames on one thread. GameObject
 * reports added components and changes of state; the world answers with Awake and OnEnable at
 * once, queues Start, and lists the component for the per-phase walks in Step. Destroying only
 * sets flags and fills queues, so pointers stay usable until FlushDestroyed runs the last hooks
 * and frees the memory. Hooks may add, disable or destroy things at any point, which is why the
 * loops here go by index, swap queues out before walking them and set a flag before calling the
 * hook it guards.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/engine/DataFolder.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/TemplateInstantiator.h"

namespace kestrow {

namespace {

std::filesystem::path OrDefault(const std::filesystem::path& given,
                                std::filesystem::path fallback) {
    return given.empty() ? fallback : given;
}

// Asks for the cache lines of an object's bookkeeping (its first 128 bytes,
// where the life-cycle flags lie) without waiting for them.
template <class T>
void PrefetchFlags(const T* object) {
    // A prefetch is only a hint and does not fault on a bad address. The second one, 64 bytes on,
    // covers the next line where cache lines are 64 bytes long.
    const auto* bytes = reinterpret_cast<const char*>(object);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
}

// By index, not by iterator: a phase may add a service (the first collider of a
// spawned object brings the physics), which moves the vector under an iterator.
// A service added during a phase takes part in it from then on.
template <class Services, class Phase>
void ForEachService(Services& services, Phase phase) {
    for (size_t i = 0; i < services.size(); ++i)
        phase(*services[i].second);
}

}  // namespace

// Members are built in the order World.h declares them: options_ first, since the rest read it and
// the parameter has been moved from, then contentFolder_ and log_ before templates_, which takes
// both. The scene manager gets a world whose later members, such as the object and service lists,
// do not exist yet.
World::World(WorldOptions options)
    : options_(std::move(options)),
      dataFolder_(OrDefault(options_.dataFolder, DefaultUserDataFolder())),
      contentFolder_(OrDefault(options_.contentFolder, ContentFolder())),
      log_(options_.name),
      random_(options_.seed),
      templates_(contentFolder_ / "templates", log_),
      scenes_(*this) {}

// Shutdown runs here, while all members are still alive, because the hooks it calls may use any
// part of the world.
World::~World() {
    Shutdown();
}

StoredSettings& World::settings() {
    if (!settings_)
        settings_ = std::make_unique<StoredSettings>(dataFolder_ / "settings.json", log_);
    return *settings_;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    KESTROW_ASSERT_FRAME_THREAD(frameThread_, "World::CreateObject");
    // Appending keeps objects_ in order of creation, the order Find and the tag searches follow.
    // The vector holds owning pointers, so the object itself stays put when the vector grows.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), NextInstanceId()));
    GameObject* object = objects_.back().get();
    if (parent) object->transform().SetParent(parent, false);
    return object;
}

GameObject* World::Instantiate(const std::string& templateName, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    const nlohmann::json* definition = templates_.Find(templateName);
    if (!definition) return nullptr;
    TemplateInstantiator instantiator(*this);
    GameObject* object = instantiator.Build(*definition, &position, &rotation, parent);
    if (object) object->SetTemplateName(templateName);
    return object;
}

GameObject* World::InstantiateDefinition(const nlohmann::json& definition, Transform* parent) {
    TemplateInstantiator instantiator(*this);
    return instantiator.Build(definition, nullptr, nullptr, parent);
}

void World::Destroy(GameObject* object, double delay) {
    KESTROW_ASSERT_FRAME_THREAD(frameThread_, "World::Destroy");
    if (!object || object->destroying_) return;
    if (delay > 0) {
        // The token is tested before the raw pointer is used, so an object that went earlier makes
        // this timer do nothing.
        After(delay, [this, weak = object->lifeToken(), object] {
            if (!weak.expired()) Destroy(object);
        });
        return;
    }
    // The whole subtree is flagged now, so searches skip it at once, but only its root is queued.
    // A later Destroy of a child returns early; a child destroyed before its parent stands ahead
    // of it in the queue and is detached first, so neither order runs its hooks twice.
    std::vector<GameObject*> subtree;
    CollectSubtree(*object, subtree);
    for (GameObject* o : subtree)
        o->destroying_ = true;
    destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
    KESTROW_ASSERT_FRAME_THREAD(frameThread_, "World::Destroy");
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    componentDestroyQueue_.push_back(component);
}

// A plain name matches at any depth, a path only from a root. "A/B/C" looks for a root "A" and
// asks its transform for "B/C"; when that fails, the search goes on with the next root called "A".
GameObject* World::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroying() || !o->activeInHierarchy() || o->name() != first) continue;
        if (slash == std::string_view::npos) return o.get();
        if (o->transform().parent()) continue;
        Transform* t = o->transform().Find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroying() && o->activeInHierarchy() && o->CompareTag(tag)) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (auto& o : objects_)
        if (!o->destroying() && o->activeInHierarchy() && o->CompareTag(tag))
            found.push_back(o.get());
    return found;
}

TimerId World::After(double delay, std::function<void()> call, LifeTokenWeak owner) {
    return timers_.After(clock_.frameTime(), delay, std::move(call), std::move(owner));
}

TimerId World::Every(double firstDelay, double interval, std::function<void()> call,
                     LifeTokenWeak owner) {
    return timers_.Every(clock_.frameTime(), firstDelay, interval, std::move(call),
                         std::move(owner));
}

void World::Step(float dt) {
    frameThread_.Enter();
    int steps = clock_.BeginFrame(dt);
    ForEachService(services_, [](WorldService& s) { s.EarlyUpdate(); });
    RunFixedSteps(steps);
    RunPendingStarts();
    RunPhase(updaters_, Component::kIdleUpdate, [](Component& c) { c.Update(); });
    timers_.RunDue(clock_.frameTime());
    RunPhase(lateUpdaters_, Component::kIdleLateUpdate, [](Component& c) { c.LateUpdate(); });
    ForEachService(services_, [](WorldService& s) { s.PostLateUpdate(); });
    ForEachService(services_, [](WorldService& s) { s.NetworkSend(); });
    ForEachService(services_, [](WorldService& s) { s.Render(); });
    FlushDestroyed();
}

void World::Advance(double seconds, float dt) {
    // Rounds up to whole frames: 1.1 seconds at a dt of 0.25 gives 4.4, so 5 frames. The
    // subtraction keeps a quotient less than a millionth above a whole number from adding a frame.
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
    for (int i = 0; i < frames; ++i)
        Step(dt);
}

void World::RunFixedSteps(int steps) {
    for (int i = 0; i < steps; ++i) {
        clock_.BeginFixedStep();
        // Repeated in every step, so that a component enabled in one fixed step gets its Start
        // before its first FixedUpdate in the next.
        RunPendingStarts();
        RunPhase(fixedUpdaters_, Component::kIdleFixedUpdate,
                 [](Component& c) { c.FixedUpdate(); });
        ForEachService(services_, [](WorldService& s) { s.AfterFixedUpdate(); });
        ForEachService(services_, [](WorldService& s) { s.FixedStep(Clock::kFixedDeltaTime); });
        clock_.EndFixedStep();
    }
}

void World::RunPendingStarts() {
    if (pendingStart_.empty()) return;
    // Start may enable other components, which pushes into pendingStart_. Taking the list first
    // keeps this loop valid and leaves those for the next call.
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (Component* c : pending) {
        // A component that is disabled and enabled again by another's Start can stand in both the
        // old and the new list; started_ makes the second entry harmless.
        if (c->destroying_ || c->started_) continue;
        if (!c->enableCalled_) {
            pendingStart_.push_back(c);  // starts when it is first enabled and active
            continue;
        }
        c->started_ = true;
        c->Start();
    }
}

// Calls the hook of every running component of one phase's list. Components
// added while the hooks run wait for the next phase; one disabled or destroyed
// earlier in the same phase is skipped. A component whose hook turned out to be
// the base one leaves the list on the way, the order of the rest kept.
//
// Components live wherever the heap put them, so reading the first one's flags
// waits on memory; with a thousand players that wait was most of the walk. The
// loop asks for the flags of a component a few places ahead, and for its
// object's a few places later, once the component's line is there to name it.
template <class Hook>
void World::RunPhase(std::vector<Component*>& phase, uint8_t idleBit, Hook hook) {
    constexpr size_t kAheadComponent = 8, kAheadObject = 4;
    // The count is fixed before any hook runs, so components that hooks append lie beyond it and
    // are not visited in this walk.
    const size_t count = phase.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAheadComponent < count) PrefetchFlags(phase[i + kAheadComponent]);
        if (i + kAheadObject < count) PrefetchFlags(phase[i + kAheadObject]->gameObject_);
        Component* c = phase[i];
        if ((c->idlePhases_ & idleBit) != 0) continue;
        // Since kept never exceeds i, this overwrites only places already visited. A component
        // that is merely disabled or not yet started is kept too, as it may run later.
        phase[kept++] = c;
        if (c->destroying_ || !c->started_ || !c->enableCalled_ || c->gameObject_->destroying_)
            continue;
        hook(*c);
        if ((c->idlePhases_ & idleBit) != 0) --kept;
    }
    // Closes the gap before the components added meanwhile. With 5 at the start, 2 of them idle
    // and 2 added, kept is 3: the added ones move from places 5 and 6 to 3 and 4, and the size
    // drops from 7 to 3 + (7 - 5) = 5.
    if (kept == count) return;
    const auto added = phase.begin() + static_cast<std::ptrdiff_t>(count);
    std::move(added, phase.end(), phase.begin() + static_cast<std::ptrdiff_t>(kept));
    phase.resize(kept + (phase.size() - count));
}

void World::OnComponentAdded(Component& c) {
    KESTROW_ASSERT_FRAME_THREAD(frameThread_, "GameObject::AddComponent");
    components_.push_back(&c);
    // Joins all three lists whatever its type overrides; RunPhase drops it from those where its
    // hook proves to be the base one.
    fixedUpdaters_.push_back(&c);
    updaters_.push_back(&c);
    lateUpdaters_.push_back(&c);
    // During a build or on an inactive object the component is only registered. ActivateTree wakes
    // it later.
    if (building() || !c.gameObject().activeInHierarchy()) return;
    Awaken(c);
    EnableIfActive(c);
}

// Runs Awake once in a component's life, even for one that is disabled. The flag goes up first, so
// an Awake that changes the active state cannot call itself again.
void World::Awaken(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    c.Awake();
}

// enableCalled_ pairs the hooks: OnEnable runs only while it is false and OnDisable only while it
// is true, so repeated changes of state never call either twice in a row.
void World::EnableIfActive(Component& c) {
    if (!c.enabled_ || c.enableCalled_ || c.destroying_ || !c.gameObject().activeInHierarchy())
        return;
    c.enableCalled_ = true;
    c.OnEnable();
    // A component switched off and on before its Start is still in the list, hence the search for
    // a duplicate.
    if (!c.started_ &&
        std::find(pendingStart_.begin(), pendingStart_.end(), &c) == pendingStart_.end())
        pendingStart_.push_back(&c);
}

void World::DisableIfEnabled(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

void World::OnComponentEnabledChanged(Component& c) {
    if (building()) return;
    if (c.enabled_) {
        if (c.gameObject().activeInHierarchy()) Awaken(c);
        EnableIfActive(c);
    } else {
        DisableIfEnabled(c);
    }
}

void World::OnActiveChanged(GameObject& object, bool wasActive) {
    // Compares the effective state, not the object's own flag: switching a child under an inactive
    // parent changes nothing and calls no hook.
    if (building() || object.destroying_ || object.activeInHierarchy() == wasActive) return;
    if (wasActive) {
        std::vector<GameObject*> subtree;
        CollectSubtree(object, subtree);
        for (GameObject* o : subtree)
            for (size_t i = 0; i < o->components_.size(); ++i)
                DisableIfEnabled(*o->components_[i]);
    } else {
        ActivateTree(object);
    }
}

// Parents come before their children, and each component gets Awake and OnEnable before the next
// one gets Awake. A component therefore cannot count on a later sibling being awake in its own
// Awake.
void World::ActivateTree(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) {
        // Awake or OnEnable may deactivate the object again; honour it at once.
        for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy(); ++i) {
            Component& c = *o->components_[i];
            Awaken(c);
            EnableIfActive(c);
        }
    }
}

void World::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().children())
        CollectSubtree(child->gameObject(), out);
}

// OnDisable comes before OnDestroy, and a component that never woke gets neither.
void World::DestroyComponentNow(Component& c) {
    DisableIfEnabled(c);
    if (c.awoken_) c.OnDestroy();
}

void World::FlushDestroyed() {
    // OnDisable and OnDestroy may destroy more, which lands in the emptied queues; the loop
    // repeats until a pass queues nothing, so such chains end within the same flush.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::unordered_set<const Component*> dead;
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : components) {
            if (c->gameObject_->destroying_) continue;  // goes with its object below
            DestroyComponentNow(*c);
            dead.insert(c);
        }
        auto roots = std::move(destroyQueue_);
        destroyQueue_.clear();
        std::unordered_set<const GameObject*> deadObjects;
        for (GameObject* root : roots) {
            std::vector<GameObject*> subtree;
            CollectSubtree(*root, subtree);
            for (GameObject* o : subtree) {
                for (size_t i = 0; i < o->components_.size(); ++i) {
                    // Set before the hooks, so that a hook destroying a component of its own
                    // object does not queue it again.
                    o->components_[i]->destroying_ = true;
                    DestroyComponentNow(*o->components_[i]);
                }
                deadObjects.insert(o);
            }
            // Without this a surviving parent would keep a pointer to a freed transform. Links
            // inside the subtree need no such care, as both ends go together.
            if (Transform* parent = root->transform().parent())
                std::erase(parent->children_, &root->transform());
            root->transform().parent_ = nullptr;
        }
        for (const GameObject* o : deadObjects)
            for (auto& c : o->components_)
                dead.insert(c.get());
        // Every list of plain pointers is cleared of the dead before the owners below free them.
        // The sets let each list be filtered in one pass, however many objects die.
        std::erase_if(components_, [&](Component* c) { return dead.contains(c); });
        for (auto* phase : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
            std::erase_if(*phase, [&](Component* c) { return dead.contains(c); });
        std::erase_if(pendingStart_, [&](Component* c) { return dead.contains(c); });
        // Must precede the erasure of objects_, since it still reads each component and its
        // object.
        for (Component* c : components)
            if (!c->gameObject_->destroying_) {
                ++c->gameObject_->componentsRemoved_;
                std::erase_if(c->gameObject_->components_,
                              [c](auto& owned) { return owned.get() == c; });
            }
        std::erase_if(objects_, [&](auto& o) { return deadObjects.contains(o.get()); });
    }
}

void World::Shutdown() {
    if (shutDown_) return;
    // Set first, so that a second call, from a hook or the destructor, returns at once.
    shutDown_ = true;
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->awoken_ && !c->destroying_)
            c->OnApplicationQuit();
    // Roots are enough, as Destroy marks what hangs below them. Without a delay it only flags and
    // queues, so objects_ does not change under this loop.
    for (auto& o : objects_)
        if (!o->transform().parent()) Destroy(o.get());
    FlushDestroyed();
    // Services stop after the objects are gone, so OnDestroy hooks can still use them, and in
    // reverse order, so a later service can rely on an earlier one. They are freed only once all
    // have stopped, which keeps service() lookups working during Shutdown.
    for (auto it = services_.rbegin(); it != services_.rend(); ++it)
        it->second->Shutdown();
    while (!services_.empty())
        services_.pop_back();
}

}  // namespace kestrow
