/*
 * Shrinks the zone and hurts the players outside it, both on the server only. Update scales the
 * transform down each frame, and radius() derives the size from that transform on every call, so a
 * damage tick tests against the zone as it is at that moment. The repeating timer behind the ticks
 * lives from OnStartServer to OnStopServer.
 */
#include "vitals/BattleRoyaleSphere.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/physics/SphereCollider.h"
#include "vitals/Entity.h"
#include "vitals/Health.h"
#include "vitals/OnlinePlayerEntities.h"
#include "vitals/SaturatingInt.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(BattleRoyaleSphere) {
    type.Base<NetworkBehaviour>();
    type.Ref("collider", &BattleRoyaleSphere::collider);
    type.Field("shrinkSpeed", &BattleRoyaleSphere::shrinkSpeed);
    type.Field("damagePerTick", &BattleRoyaleSphere::damagePerTick);
    type.Method("DamageTick", &BattleRoyaleSphere::DamageTick);
}

float BattleRoyaleSphere::radius() const {
    // Without a collider the zone has no extent, so everyone not exactly at its centre counts as
    // outside.
    if (!collider) return 0.0f;
    const Vector3 scale = transform().lossyScale();
    // For example, a collider radius of 5 under a world scale of (2, 1, 3) gives 15.
    return collider->radius * std::max({scale.x, scale.y, scale.z});
}

bool BattleRoyaleSphere::IsOutside(const Vector3& position) const {
    return glm::distance(position, transform().position()) > radius();
}

void BattleRoyaleSphere::DamageTick() {
    if (!RequireServer(*this, "DamageTick")) return;
    for (Entity* player : world().registry<OnlinePlayerEntities>().Players()) {
        if (!player || !player->health || !IsOutside(player->transform().position())) continue;
        Health& health = *player->health;
        // Subtracted in 64 bits and then pinned, so an extreme damagePerTick cannot wrap around
        // into healing.
        health.SetCurrent(SaturateToInt32(int64_t{health.current()} - damagePerTick));
    }
}

void BattleRoyaleSphere::OnStartServer() {
    // A repeated start drops the earlier timer first; two running timers would double the damage.
    if (damageTimer_ != 0) world().timers().Cancel(damageTimer_);
    damageTimer_ = InvokeRepeating(1.0, 1.0, [this] { DamageTick(); });
}

void BattleRoyaleSphere::OnStopServer() {
    if (damageTimer_ != 0) world().timers().Cancel(damageTimer_);
    damageTimer_ = 0;
}

void BattleRoyaleSphere::Update() {
    if (!isServer()) return;
    // At shrinkSpeed 0.01 and a frame of 0.02 s the factor is 0.9998. It stays positive only while
    // shrinkSpeed times the frame time is below 1.
    transform().SetLocalScale(transform().localScale() *
                              (1.0f - shrinkSpeed * world().deltaTime()));
}

}  // namespace kestrow
