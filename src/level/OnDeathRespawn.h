#pragma once
// Death that comes back: `deathTime` seconds after dying the body vanishes
// (no client observes it, its collider is off), and `respawnTime` seconds
// later it returns where it is, with every energy of the object full: a tree
// grows back, a rock is there again, a monster returns. The two events let
// the body's other parts follow (a fallen body stops falling and goes home,
// a monster warps back). Attach OnDeath to health.onEmpty. Server side.
//
// It lives with the world objects rather than the vitals because hiding an
// object from every client is the interest management's job.
#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/Event.h"
#include "platform/engine/TimerQueue.h"

namespace kestrow {

class Collider;
class NetworkProximityGridChecker;

class OnDeathRespawn : public NetworkBehaviourNonAlloc {
  public:
    NetworkProximityGridChecker* proximityChecker = nullptr;
    Collider* collider = nullptr;
    float deathTime = 30;        // seconds the dead body stays
    float respawnTime = 10;      // seconds it stays gone
    Event<> onRespawn;           // raised when it reappears
    Event<> onDeathTimeElapsed;  // raised when it disappears

    // Server only. A second death while the first is still running (health
    // set to 0 again before the body came back) changes nothing.
    void OnDeath();
    void Disappear();
    void Reappear();
    // Between a death and the return.
    bool dead() const { return pending_ != 0; }

  private:
    void SetHidden(bool hidden);

    TimerId pending_ = 0;
};

}  // namespace kestrow
