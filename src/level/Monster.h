#pragma once
// A monster: an entity that the server drives with a small state machine whose
// state travels as text ("IDLE", "MOVING", "ATTACKING", "DEAD"). It wanders
// around its home, takes a player as target when one comes into its aggro
// trigger or hits it, chases over the navigation mesh, bites at a fixed
// interval, gives up when the target leaves its territory and walks home.
// Clients only face the target during an attack, play the attack sound and
// set animation parameters from the replicated state; the movement itself
// reaches them through NetworkNavMeshAgent.
#include <string>

#include "platform/engine/MathUtil.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/SyncVar.h"
#include "vitals/Entity.h"

namespace kestrow {

class AudioSource;
class Camera;
class NavMeshAgent;

class Monster : public Entity {
    using Self = Monster;

    // Body of RpcOnAttackStarted, on every observing client.
    void PlayAttackSound();

  public:
    NavMeshAgent* agent = nullptr;
    AudioSource* audioSource = nullptr;
    Camera* camera = nullptr;  // for the debug overlay; the main camera when unset
    float walkSpeed = 1;
    float runSpeed = 5;
    float moveProbability = 0.1f;  // chance per second of a random walk while idle
    float moveDistance = 10;       // radius of random walks around home
    float followDistance = 20;     // territory radius around home
    float attackToMoveRangeRatio = 0.5f;
    float attackRange = 2;
    float attackInterval = 0.5f;  // from the start of an attack to its hit
    double attackEndTime = 0;
    std::string attackSound;  // clip name, played as an attack starts; empty for none
    // Played on clients when the started attack's hit is due, attackInterval
    // later, so the player hears the bite land; empty for none.
    std::string biteSound;
    bool allowKiting = false;
    Vector3 startPosition{0, 0, 0};

    SyncVar<std::string> state{this, std::string("IDLE")};  // dirty bit 0x1
    SyncVar<GameObject*> _target{this};                     // dirty bit 0x2

    ClientRpc<&Self::PlayAttackSound> RpcOnAttackStarted{this, "RpcOnAttackStarted"};

    // The entity of the target object, or null.
    Entity* target() const;
    void SetTarget(Entity* entity);

    // Server: offered a possible target (aggro trigger, damage). Silently
    // nothing on a client.
    void OnAggro(Entity* entity);
    // Server-only: wired to the combat's damage event so a hit turns the monster.
    void OnReceivedDamage(Entity* attacker, int32_t damage);
    // Server-only: wired to the health's empty event.
    void OnDeath();
    // Server-only: wired to the respawn event of the death handling.
    void OnRespawn();
    // A living player, and this monster alive too.
    bool CanAttack(Entity* entity) const;

    // The events of the state machine (server).
    bool EventTargetDisappeared() const;
    bool EventTargetDied() const;
    bool EventAggro() const;
    bool EventTargetTooFarToAttack() const;
    bool IsTargetInRangeButNotReachable() const;
    bool EventTargetTooFarToFollow() const;
    bool EventAttackFinished() const;
    bool EventMoveEnd() const;
    bool EventRandomWalk();

    void Awake() override;
    void OnStartServer() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void PlayDueBiteSound();
    double biteSoundAt_ = -1;  // client world time of the pending bite sound
    std::string UpdateServer();
    std::string UpdateServer_IDLE();
    std::string UpdateServer_MOVING();
    std::string UpdateServer_ATTACKING();
    void UpdateClient();
    bool IsWorthUpdating() const;
    bool TargetHidden() const;
    bool AgentMoving() const;
    bool TargetReachable() const;
    float DistanceToTarget() const;  // collider to collider
    Vector3 TargetClosestPoint() const;
    void Chase();
    void GoHome();
    void StartAttack();
    void Stop();
    void FaceTarget();
    void Hit();
    void ApplyPose();

    bool rolled_ = false;  // the dead body got its roll
};

}  // namespace kestrow
