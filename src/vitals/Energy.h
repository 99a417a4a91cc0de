#pragma once
// A bounded, slowly changing quantity of an entity: an integer between 0 and
// max() that the server moves by recoveryPerTick() every recoveryTickRate
// seconds. What a tick pushes above max or below 0 can flow on into another
// energy (thirst draining health), and reaching 0 raises onEmpty. Only the
// stored value replicates; max and the recovery are computed on each read from
// base values and the bonuses of sibling components, so a worn item changes a
// limit at once. All writes happen on the server; clients only receive.
#include <cstdint>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/Event.h"
#include "platform/engine/TimerQueue.h"
#include "platform/net/SyncVar.h"

namespace kestrow {

class Health;

class Energy : public NetworkBehaviourNonAlloc {
  public:
    // The stored value: the component's only replicated field (dirty bit 0x1).
    SyncVar<int32_t> _current{this};
    int32_t recoveryTickRate = 1;  // seconds between two recovery ticks
    // The entity's health: while it is 0 this energy stands still.
    Health* health = nullptr;
    Energy* overflowInto = nullptr;   // receives what a tick pushes above max
    Energy* underflowInto = nullptr;  // receives what a tick pushes below 0
    bool spawnFull = true;            // start at max when starting on the server
    Event<> onEmpty;                  // raised on the server when the value drops to 0

    virtual int32_t max() const = 0;
    // May be negative: a drain.
    virtual int32_t recoveryPerTick() const = 0;

    // The stored value, read as max when a lowered max left it above.
    int32_t current() const;
    // Stores `value` clamped to 0..max; raises onEmpty when it drops to 0 from
    // above. Used by the server (ticks, damage, potions, loading).
    void SetCurrent(int32_t value);
    // current / max, 0 when either is 0 (bars, vignette, heartbeat).
    float Percent() const;
    // Server-only: one recovery tick, passing the excess on.
    void Recover();

    void OnStartServer() override;
    void OnStopServer() override;

  private:
    void StopRecovering();

    TimerId recoveryTimer_ = 0;
};

}  // namespace kestrow
