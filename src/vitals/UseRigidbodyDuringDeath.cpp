/*
 * Switches a body between kinematic and physics-driven as its entity dies and its death time runs
 * out. The server acts on its own body first and then sends the matching remote call, whose
 * handler does the same on clients. The pose saved in Awake is what a respawn restores.
 */
#include "vitals/UseRigidbodyDuringDeath.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(UseRigidbodyDuringDeath) {
    type.Base<NetworkBehaviour>();
    type.Ref("rigidBody", &UseRigidbodyDuringDeath::rigidBody);
    type.Field("applyForce", &UseRigidbodyDuringDeath::applyForce);
    type.Field("resetPositionWhenRespawning",
               &UseRigidbodyDuringDeath::resetPositionWhenRespawning);
    type.Method("OnDeath", &UseRigidbodyDuringDeath::OnDeath);
    type.Method("OnDeathTimeElapsed", &UseRigidbodyDuringDeath::OnDeathTimeElapsed);
    type.Method("OnRespawn", &UseRigidbodyDuringDeath::OnRespawn);
}

void UseRigidbodyDuringDeath::Awake() {
    // A reference set in the template wins over the lookup. If neither yields a body, falling and
    // stopping do nothing, while the pose reset still works.
    if (!rigidBody) rigidBody = GetComponent<Rigidbody>();
    startPosition = transform().position();
    startRotation = transform().rotation();
}

void UseRigidbodyDuringDeath::OnDeath() {
    if (!RequireServer(*this, "OnDeath")) return;
    StartFall();
    RpcStartFall();
}

void UseRigidbodyDuringDeath::OnDeathTimeElapsed() {
    if (!RequireServer(*this, "OnDeathTimeElapsed")) return;
    StopFall();
    RpcStopFall();
}

void UseRigidbodyDuringDeath::OnRespawn() {
    if (!RequireServer(*this, "OnRespawn")) return;
    if (resetPositionWhenRespawning)
        transform().SetPositionAndRotation(startPosition, startRotation);
}

void UseRigidbodyDuringDeath::StartFall() {
    if (!rigidBody) return;
    // Must come before the push, because forces do not move a kinematic body.
    rigidBody->SetKinematic(false);
    rigidBody->AddForce(transform().forward() * applyForce);
}

void UseRigidbodyDuringDeath::StopFall() {
    if (rigidBody) rigidBody->SetKinematic(true);
}

// The host's client shares the server's body, which has fallen already.
void UseRigidbodyDuringDeath::StartFallOnClient() {
    if (!isServer()) StartFall();
}

void UseRigidbodyDuringDeath::StopFallOnClient() {
    if (!isServer()) StopFall();
}

}  // namespace kestrow
