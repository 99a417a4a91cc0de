#pragma once
// A dead body that falls over under physics: at death its rigid body stops
// being kinematic and gets one push forwards, on the server and on every
// client alike; when the body disappears it turns kinematic again, and when
// it respawns it is put back where it was created. Needs a Rigidbody, which
// is kinematic while the entity lives. Attach OnDeath to health.onEmpty and
// the other two to the respawn component's events.
#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/MathUtil.h"
#include "platform/net/RemoteCall.h"

namespace kestrow {

class Rigidbody;

class UseRigidbodyDuringDeath : public NetworkBehaviourNonAlloc {
    using Self = UseRigidbodyDuringDeath;

  public:
    Rigidbody* rigidBody = nullptr;
    float applyForce = 1000;
    bool resetPositionWhenRespawning = true;
    // The home pose, taken when the object is created, on every side.
    Vector3 startPosition{0, 0, 0};
    Quaternion startRotation{1, 0, 0, 0};

    // Server only; each also tells the clients.
    void OnDeath();
    void OnDeathTimeElapsed();
    void OnRespawn();

    // Every side: physics moves the body, pushed forwards once / stops again.
    void StartFall();
    void StopFall();

    // Bodies of the observer calls: clients that are not the server.
    void StartFallOnClient();
    void StopFallOnClient();
    ClientRpc<&Self::StartFallOnClient> RpcStartFall{this, "RpcStartFall"};
    ClientRpc<&Self::StopFallOnClient> RpcStopFall{this, "RpcStopFall"};

  protected:
    void Awake() override;
};

}  // namespace kestrow
