/*
 * Drives a monster through the states IDLE, MOVING, ATTACKING and DEAD. On the server, Update runs
 * the handler of the current state, which tests the Event conditions in a fixed order, gives the
 * agent its orders and returns the next state. Damage reaches OnAggro, which chooses the target
 * that the handlers then chase and bite. Death and respawn set the state directly from their own
 * events. LateUpdate brings the body in line with the state and, on clients, feeds the animators
 * and the delayed bite sound.
 */
#include "level/Monster.h"

#include <cmath>

#include "core/Extensions.h"
#include "core/Utils.h"
#include "level/NetworkProximityGridChecker.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkTime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/Player.h"
#include "vitals/Combat.h"
#include "vitals/Health.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(Monster) {
    type.Base<Entity>();
    type.Ref("agent", &Monster::agent);
    type.Ref("audioSource", &Monster::audioSource);
    type.Field("walkSpeed", &Monster::walkSpeed);
    type.Field("runSpeed", &Monster::runSpeed);
    type.Field("moveProbability", &Monster::moveProbability);
    type.Field("moveDistance", &Monster::moveDistance);
    type.Field("followDistance", &Monster::followDistance);
    type.Field("attackToMoveRangeRatio", &Monster::attackToMoveRangeRatio);
    type.Field("attackRange", &Monster::attackRange);
    type.Field("attackInterval", &Monster::attackInterval);
    type.Field("attackSound", &Monster::attackSound);
    type.Field("biteSound", &Monster::biteSound);
    type.Field("allowKiting", &Monster::allowKiting);
    type.Method("OnReceivedDamage", &Monster::OnReceivedDamage);
    type.Method("OnDeath", &Monster::OnDeath);
    type.Method("OnRespawn", &Monster::OnRespawn);
}

namespace {

const std::string kIdle = "IDLE";
const std::string kMoving = "MOVING";
const std::string kAttacking = "ATTACKING";
const std::string kDead = "DEAD";

// An entity without a Health counts as dead.
bool Alive(const Entity& entity) {
    return entity.health && entity.health->current() > 0;
}

}  // namespace

void Monster::Awake() {
    startPosition = transform().position();
}

// The home point is where the monster stands when the level starts it.
void Monster::OnStartServer() {
    startPosition = transform().position();
}

// After every component's OnStartServer, so the health has been filled.
void Monster::Start() {
    // A monster can start with no health left; without this it would begin in IDLE and act as if
    // alive.
    if (isServer() && health && health->current() == 0) state = kDead;
}

Entity* Monster::target() const {
    GameObject* object = _target.get();
    return object ? object->GetComponent<Entity>() : nullptr;
}

void Monster::SetTarget(Entity* entity) {
    _target = entity ? &entity->gameObject() : nullptr;
}

bool Monster::CanAttack(Entity* entity) const {
    // Only players are attacked, and a dead monster takes no target.
    return entity && dynamic_cast<Player*>(entity) && Alive(*entity) && Alive(*this);
}

// ---- events ----

bool Monster::EventTargetDisappeared() const {
    return target() == nullptr;
}

bool Monster::EventTargetDied() const {
    Entity* t = target();
    return t && !Alive(*t);
}

bool Monster::EventAggro() const {
    Entity* t = target();
    return t && Alive(*t);
}

float Monster::DistanceToTarget() const {
    Entity* t = target();
    // Without both colliders the distance is 0 but TargetReachable is false, so the monster chases
    // such a target and does not attack it.
    if (!t || !collider || !t->collider) return 0;
    return Utils::ClosestDistance(*collider, *t->collider);
}

bool Monster::TargetReachable() const {
    Entity* t = target();
    return t && collider && t->collider &&
           Utils::IsReachableVertically(*collider, *t->collider, attackRange);
}

bool Monster::EventTargetTooFarToAttack() const {
    return target() && DistanceToTarget() > attackRange;
}

bool Monster::IsTargetInRangeButNotReachable() const {
    return target() && DistanceToTarget() <= attackRange && !TargetReachable();
}

Vector3 Monster::TargetClosestPoint() const {
    Entity* t = target();
    if (!t) return transform().position();
    if (!t->collider) return t->transform().position();
    return t->collider->ClosestPoint(transform().position());
}

bool Monster::EventTargetTooFarToFollow() const {
    // Measured from the home point, not from the monster. With a followDistance of 20, a target 21
    // away from home is given up even if the monster stands right beside it.
    return target() && math::Distance(startPosition, TargetClosestPoint()) > followDistance;
}

bool Monster::EventAttackFinished() const {
    return attackEndTime <= NetworkTime::Now(world());
}

bool Monster::AgentMoving() const {
    // A path still being computed counts as moving; otherwise MOVING could end before the agent
    // has taken its first step.
    return agent && (agent->pathPending() || agent->remainingDistance() > agent->stoppingDistance ||
                     agent->velocity() != Vector3(0));
}

bool Monster::EventMoveEnd() const {
    return state.get() == kMoving && !AgentMoving();
}

bool Monster::EventRandomWalk() {
    // moveProbability is a chance per second, scaled to the frame: 0.1 at 50 frames a second gives
    // 0.002 a frame, so the frame rate hardly changes how often it walks.
    return world().random().Value() < moveProbability * world().deltaTime();
}

// ---- agent orders ----

void Monster::Chase() {
    agent->speed = runSpeed;
    // Clears the longer stopping distance that the kiting branch of ATTACKING may have left on the
    // agent.
    agent->stoppingDistance = 0;
    agent->SetDestination(TargetClosestPoint());
}

void Monster::GoHome() {
    // The target is dropped first, so that the next frames do not find it and turn the walk home
    // into a chase.
    SetTarget(nullptr);
    agent->speed = walkSpeed;
    agent->stoppingDistance = 0;
    agent->SetDestination(startPosition);
}

void Monster::StartAttack() {
    attackEndTime = NetworkTime::Now(world()) + attackInterval;
    RpcOnAttackStarted();
}

void Monster::Stop() {
    if (agent) Extensions::ResetMovement(*agent);
}

void Monster::FaceTarget() {
    Entity* t = target();
    if (!t) return;
    Vector3 look = t->transform().position();
    // Looking at a point on its own height turns the monster without tilting it. A target straight
    // above or below leaves no direction to face, hence the distance check.
    look.y = transform().position().y;
    if (math::Distance(look, transform().position()) > 1e-4f) transform().LookAt(look);
}

// ---- state handlers (server) ----

std::string Monster::UpdateServer_IDLE() {
    if (agent->pathPending()) return kIdle;
    // Chase and GoHome only set a destination and leave the state at IDLE; this line moves on to
    // MOVING once the path exists.
    if (agent->hasPath()) return kMoving;
    if (EventTargetDied()) {
        SetTarget(nullptr);
        return kIdle;
    }
    if (EventTargetTooFarToFollow()) {
        GoHome();
        return kIdle;
    }
    // Tested before EventAggro, which asks only for a living target: by the time an attack can
    // start, the target is known to be in range and reachable.
    if (EventTargetTooFarToAttack() || IsTargetInRangeButNotReachable()) {
        Chase();
        return kIdle;
    }
    if (EventAggro()) {
        StartAttack();
        return kAttacking;
    }
    if (EventRandomWalk()) {
        agent->speed = walkSpeed;
        agent->stoppingDistance = 0;
        const Vector2 r = world().random().InsideUnitCircle() * moveDistance;
        // Picked around the home point, not the current position, so repeated walks do not carry
        // the monster further and further away.
        agent->SetDestination(startPosition + Vector3(r.x, 0, r.y));
        return kMoving;
    }
    return kIdle;
}

std::string Monster::UpdateServer_MOVING() {
    if (EventMoveEnd()) return kIdle;
    if (EventTargetDied()) {
        SetTarget(nullptr);
        Stop();
        return kIdle;
    }
    if (EventTargetTooFarToFollow()) {
        GoHome();
        return kMoving;
    }
    if (EventTargetTooFarToAttack() || IsTargetInRangeButNotReachable()) {
        Chase();
        return kMoving;
    }
    // Attacks from closer than the range requires. With a range of 2 and a ratio of 0.8 it runs on
    // until it is within 1.6, so a target that steps back a little is still in reach.
    if (EventAggro() &&
        math::Distance(transform().position(), TargetClosestPoint()) <=
            attackRange * attackToMoveRangeRatio &&
        TargetReachable()) {
        Stop();
        StartAttack();
        return kAttacking;
    }
    return kMoving;
}

std::string Monster::UpdateServer_ATTACKING() {
    if (agent->pathPending()) return kAttacking;
    // The kiting branches below set a destination; once its path exists, the attack is left here
    // without a hit.
    if (agent->hasPath()) return kMoving;
    FaceTarget();
    // A target lost during the wind-up ends the attack without a hit.
    if (EventTargetDisappeared() || EventTargetDied()) {
        SetTarget(nullptr);
        return kIdle;
    }
    // Comes before the range checks: once the time is up the hit is dealt, however far away the
    // target is now.
    if (EventAttackFinished()) {
        Hit();
        return kIdle;
    }
    if (EventTargetTooFarToAttack() && allowKiting) {
        agent->speed = runSpeed;
        // Stops inside the attack range instead of running right up to the target.
        agent->stoppingDistance = attackRange * attackToMoveRangeRatio;
        agent->SetDestination(TargetClosestPoint());
        return kAttacking;
    }
    if (EventTargetTooFarToFollow() && allowKiting) {
        GoHome();
        return kAttacking;
    }
    return kAttacking;
}

// The bite lands where the target is now: it was aimed when the attack began.
void Monster::Hit() {
    Entity* t = target();
    if (!t || !combat) return;
    // FaceTarget ran earlier in the same frame, so the reversed forward direction is a hit normal
    // pointing from the target back to the monster.
    combat->DealDamageAt(*t, combat->damage(), t->transform().position(), -transform().forward(),
                         t->collider);
    if (!Alive(*t)) SetTarget(nullptr);
    // The hit lands but the monster stays on the target; the next attack
    // starts from IDLE as soon as it is in reach again.
}

std::string Monster::UpdateServer() {
    const std::string& current = state.get();
    if (current == kIdle) return UpdateServer_IDLE();
    if (current == kMoving) return UpdateServer_MOVING();
    if (current == kAttacking) return UpdateServer_ATTACKING();
    // DEAD has no way out here; OnRespawn sets the state back to IDLE.
    if (current == kDead) return kDead;
    world().log().Error("invalid state: " + current);
    return kIdle;
}

// ---- frame ----

bool Monster::TargetHidden() const {
    Entity* t = target();
    auto* checker = t ? dynamic_cast<NetworkProximityGridChecker*>(t->proximityChecker) : nullptr;
    return checker && checker->forceHidden;
}

bool Monster::IsWorthUpdating() const {
    NetworkIdentity* identity = netIdentity();
    // Copies that do not run on a server are always updated. On the server a monster nobody
    // observes rests, unless it is itself hidden: that also leaves it without observers, yet it
    // has to keep running.
    if (!identity || !identity->isServer()) return true;
    if (!identity->observers().empty()) return true;
    auto* checker = dynamic_cast<NetworkProximityGridChecker*>(proximityChecker);
    return checker && checker->forceHidden;
}

void Monster::Update() {
    if (!IsWorthUpdating()) return;
    if (isClient()) UpdateClient();
    if (!isServer() || !agent) return;
    // Done before the handlers run, so they already treat a hidden target as gone.
    if (TargetHidden()) SetTarget(nullptr);
    state = UpdateServer();
}

void Monster::UpdateClient() {
    if (state.get() == kAttacking && target()) FaceTarget();
}

// A dead monster is no walker: its agent would hold the body upright on the
// mesh while the death handling lets it fall, so the agent rests until the
// monster respawns. A client that missed the end of the fall (the body was
// out of its sight when it stopped) stands its copy up again when it lives.
void Monster::ApplyPose() {
    const bool dead = state.get() == kDead;
    // True only when the agent's state is the opposite of the wanted one, so the switch is made
    // once and not every frame.
    if (agent && agent->enabled() == dead) agent->SetEnabled(!dead);
    auto* rigidBody = GetComponent<Rigidbody>();
    // A push alone slides the body; a roll about its length lays it on its side.
    if (dead && !rolled_ && rigidBody && !rigidBody->isKinematic) {
        rigidBody->SetAngularVelocity(transform().forward() * 4.0f);
        rolled_ = true;
    }
    if (!dead) rolled_ = false;
    if (dead || isServer()) return;
    // The y part of the up vector is the cosine of the tilt, so 0.999 lets about 2.5 degrees pass
    // as upright.
    const Vector3 up = transform().rotation() * Vector3(0, 1, 0);
    if (up.y > 0.999f) return;
    if (rigidBody) rigidBody->SetKinematic(true);
    const Vector3 forward = transform().forward();
    // Keeps only the heading: a forward direction of (1, 0, 0) gives a yaw of 90 degrees, while
    // pitch and roll are dropped.
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    transform().SetRotation(math::Euler(0, yaw, 0));
}

void Monster::LateUpdate() {
    // Called even in frames where Update returned early because nobody observes the monster.
    ApplyPose();
    if (!isClient()) return;
    PlayDueBiteSound();
    const bool moving = state.get() == kMoving && agent && agent->velocity() != Vector3(0);
    for (Animator* animator : gameObject().GetComponentsInChildren<Animator>()) {
        animator->SetBool("MOVING", moving);
        // The pace it really runs at, so a waiting wolf stands instead of trotting on the spot.
        animator->SetFloat("Speed", moving ? glm::length(agent->velocity()) : 0);
        animator->SetBool("ATTACKING", state.get() == kAttacking);
        animator->SetBool("DEAD", state.get() == kDead);
    }
}

// The attack shows itself while it winds up: the figure draws back and the
// bite is heard when the hit is due, where the server lands it.
void Monster::PlayAttackSound() {
    if (audioSource && !attackSound.empty()) audioSource->PlayOneShot(attackSound);
    for (Animator* animator : gameObject().GetComponentsInChildren<Animator>())
        animator->SetTrigger("WindUp");
    // Due one attackInterval from now on the local clock, matching the wait that StartAttack sets
    // on the server in network time.
    if (!biteSound.empty()) biteSoundAt_ = world().time() + attackInterval;
}

void Monster::PlayDueBiteSound() {
    // A negative time means that no bite is pending. It is reset before playing, so each wind-up
    // is heard once at most, and a monster that died meanwhile stays silent.
    if (biteSoundAt_ < 0 || world().time() < biteSoundAt_) return;
    biteSoundAt_ = -1;
    if (audioSource && state.get() != kDead) audioSource->PlayOneShot(biteSound);
}

// ---- server events ----

void Monster::OnAggro(Entity* entity) {
    if (!isServer()) return;
    if (!CanAttack(entity)) return;
    Entity* current = target();
    if (!current) return SetTarget(entity);
    if (entity == current) return;
    const Vector3 own = transform().position();
    const double currentDistance = math::Distance(current->transform().position(), own);
    const double newDistance = math::Distance(entity->transform().position(), own);
    // A new attacker has to be clearly nearer: with the current target 10 away, it takes over only
    // from less than 8. This keeps the monster from switching back and forth between two players
    // at similar distances.
    if (currentDistance * 0.8 > newDistance) return SetTarget(entity);
    const bool currentReachable =
        collider && current->collider &&
        Utils::IsReachableVertically(*collider, *current->collider, attackRange);
    const bool newReachable =
        collider && entity->collider &&
        Utils::IsReachableVertically(*collider, *entity->collider, attackRange);
    // A farther attacker still takes over when it can be reached and the current target cannot.
    if (!currentReachable && newReachable) SetTarget(entity);
}

void Monster::OnReceivedDamage(Entity* attacker, int32_t damage) {
    if (!RequireServer(*this, "OnReceivedDamage")) return;
    OnAggro(attacker);
}

void Monster::OnDeath() {
    if (!RequireServer(*this, "OnDeath")) return;
    state = kDead;
    // The movement is reset while the agent is still enabled; ApplyPose then switches it off,
    // going by the state set above.
    Stop();
    SetTarget(nullptr);
    ApplyPose();
}

void Monster::OnRespawn() {
    if (!RequireServer(*this, "OnRespawn")) return;
    state = kIdle;
    // Enables the agent again before it is warped home, and depends on the state having been set
    // to IDLE first.
    ApplyPose();
    if (agent) agent->Warp(startPosition);
}

}  // namespace kestrow
