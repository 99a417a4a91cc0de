#pragma once
// A subsystem that a world runs at fixed places of its frame: the physics, the
// network, input, rendering. Services are added to a world once and found by
// their type; each overrides the phases it takes part in (see World::Step).
namespace kestrow {

class World;

class WorldService {
  public:
    virtual ~WorldService() = default;

    // 1. Input, network receive, console lines.
    virtual void EarlyUpdate() {}
    // 2a. After every component's FixedUpdate, before any service's FixedStep:
    // work the components handed in during their FixedUpdate (the move replays).
    virtual void AfterFixedUpdate() {}
    // 2. After every component's FixedUpdate, once per fixed step: the physics step.
    virtual void FixedStep(float dt) {}
    // 4. After every component's LateUpdate: animation.
    virtual void PostLateUpdate() {}
    // 5. Network send.
    virtual void NetworkSend() {}
    // 6. Drawing and widgets.
    virtual void Render() {}
    // Before the world's objects are destroyed when the world shuts down.
    virtual void Shutdown() {}
};

}  // namespace kestrow
