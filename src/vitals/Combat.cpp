/*
 * Works out damage on the server and records and announces hits for display. DealDamageAt scales
 * the amount by the area that was hit, subtracts the victim's defence, lowers its health, then
 * notifies both sides and stamps their combat time. Attack and defence are a base value plus the
 * bonuses of components gathered in Awake. The two Show methods store the latest hit before they
 * raise their event, so a listener can already read it.
 */
#include "vitals/Combat.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkTime.h"
#include "platform/physics/Collider.h"
#include "vitals/DamageArea.h"
#include "vitals/Entity.h"
#include "vitals/Health.h"
#include "vitals/SaturatingInt.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(Combat) {
    type.Base<NetworkBehaviour>();
    type.Ref("entity", &Combat::entity);
    type.Field("baseDamage", &Combat::baseDamage);
    type.Field("baseDefense", &Combat::baseDefense);
    type.Field("onDamageEffect", &Combat::onDamageEffect);
    type.EventField("onServerReceivedDamage", &Combat::onServerReceivedDamage);
    type.EventField("onClientReceivedDamage", &Combat::onClientReceivedDamage);
}

namespace {

float MultiplierOf(const Collider* hitCollider) {
    const DamageArea* area =
        hitCollider ? hitCollider->gameObject().GetComponent<DamageArea>() : nullptr;
    // A missing collider or one without a DamageArea counts as a normal hit, with the amount
    // unchanged.
    return area ? area->multiplier : 1.0f;
}

// round(multiplier × amount), halves to the even neighbour (2.5 → 2, 3.5 → 4):
// nearbyint under the default rounding mode. A product beyond 32 bits (or not
// a number, from a broken template) is pinned instead of being undefined.
int64_t ScaledDamage(float multiplier, int32_t amount) {
    const double product = static_cast<double>(multiplier * static_cast<float>(amount));
    // Must precede the clamp, which lets NaN through to an integer cast that is undefined for it.
    if (std::isnan(product)) return 0;
    // The limits of ±3e9 fit in 64 bits but lie outside 32, so the cast is defined and a huge
    // product still ends at the 32-bit limit.
    return SaturateToInt32(static_cast<int64_t>(std::nearbyint(std::clamp(product, -3e9, 3e9))));
}

}  // namespace

// The list is gathered once, but each bonus value is asked for anew whenever damage() or defense()
// is called.
void Combat::Awake() {
    bonusComponents_.CollectWithChildren(gameObject());
}

int32_t Combat::damage() const {
    return SaturateToInt32(int64_t{baseDamage} + bonusComponents_.Sum([](ICombatBonus& b) {
        return b.GetDamageBonus();
    }));
}

int32_t Combat::defense() const {
    return SaturateToInt32(int64_t{baseDefense} + bonusComponents_.Sum([](ICombatBonus& b) {
        return b.GetDefenseBonus();
    }));
}

void Combat::DealDamageAt(Entity& victim, int32_t amount, const Vector3& hitPoint,
                          const Vector3& hitNormal, const Collider* hitCollider) {
    if (!RequireServer(*this, "DealDamageAt")) return;
    if (!victim.health) {
        world().log().Warning("DealDamageAt: " + victim.gameObject().name() + " has no health");
        return;
    }
    // A victim already at zero is left untouched: no event, no message and no new combat time for
    // either side.
    if (victim.health->current() <= 0) return;
    Combat* victimCombat = victim.combat;
    const int64_t defence = victimCombat ? victimCombat->defense() : 0;
    // Defence comes off after the multiplier, and a hit costs at least 1. An amount of 25 at 1.5
    // is 37.5, rounded to 38; defence 10 leaves 28, and defence 50 leaves 1.
    const int32_t dealt = SaturateToInt32(
        std::max<int64_t>(ScaledDamage(MultiplierOf(hitCollider), amount) - defence, 1));
    victim.health->SetCurrent(SaturateToInt32(int64_t{victim.health->current()} - dealt));
    // A victim without a Combat still loses health, with a defence of 0, but has no one to notify.
    if (victimCombat) {
        victimCombat->onServerReceivedDamage.Invoke(entity, dealt);
        victimCombat->RpcOnReceivedDamage(dealt, hitPoint, hitNormal);
    }
    // Only an attacker with a client connection is told about its hit.
    if (connectionToClient()) TargetOnDealtDamage(dealt, hitPoint);
    const double now = NetworkTime::Now(world());
    lastCombatTime = now;
    if (victimCombat) victimCombat->lastCombatTime = now;
}

void Combat::ShowReceivedDamage(int32_t amount, Vector3 hitPoint, Vector3 hitNormal) {
    if (!onDamageEffect.empty()) {
        // The effect faces into the surface it hit; a zero normal (nothing to
        // face) leaves it unrotated rather than spinning it at random.
        const bool facing = glm::length(hitNormal) > 1e-6f;
        // LookRotation needs a direction with length, so the identity rotation (w = 1) stands in
        // for a zero normal.
        const Quaternion rotation =
            facing ? math::LookRotation(-hitNormal) : Quaternion(1, 0, 0, 0);
        world().Instantiate(onDamageEffect, hitPoint, rotation);
    }
    lastReceivedHit_ = {world().time(), amount, hitPoint, hitNormal, transform().position()};
    onClientReceivedDamage.Invoke(amount);
}

void Combat::ShowDealtDamage(int32_t amount, Vector3 hitPoint) {
    // A dealt hit carries no surface normal, so zero is stored in its place.
    lastDealtHit_ = {world().time(), amount, hitPoint, {0, 0, 0}, transform().position()};
    onClientDealtDamage.Invoke(amount);
}

}  // namespace kestrow
