#pragma once
// An entity's damage and defence, and the one place damage is applied. The
// server calls DealDamageAt on the attacker's Combat (weapons, projectiles,
// monsters); the victim loses health, its server-side listeners hear of it
// (monster aggro, item wear), every observer is told so it can show the hit,
// an attacking player's own client is told its hit landed, and both sides are
// stamped with the combat time that delays logging out.
#include <cstdint>
#include <string>
#include <vector>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/Event.h"
#include "platform/engine/MathUtil.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/SyncVar.h"
#include "vitals/BonusComponents.h"
#include "vitals/EntityIntEvent.h"
#include "vitals/ICombatBonus.h"

namespace kestrow {

class Collider;
class Entity;

class Combat : public NetworkBehaviourNonAlloc {
    using Self = Combat;

    // Body of RpcOnReceivedDamage, on every observing client.
    void ShowReceivedDamage(int32_t amount, Vector3 hitPoint, Vector3 hitNormal);
    // Body of TargetOnDealtDamage, on the attacker's owning client.
    void ShowDealtDamage(int32_t amount, Vector3 hitPoint);

  public:
    Entity* entity = nullptr;  // passed as the attacker in damage events
    int32_t baseDamage = 0;
    int32_t baseDefense = 0;
    // Template spawned on clients where this entity is hit; empty for none.
    std::string onDamageEffect;
    // Network time of the last damage dealt or received (dirty bit 0x1).
    SyncVar<double> lastCombatTime{this};
    EntityIntEvent onServerReceivedDamage;  // (attacker, dealt), on the victim's server copy
    Event<int32_t> onClientReceivedDamage;  // (dealt), on the victim's client copies

    ClientRpc<&Self::ShowReceivedDamage> RpcOnReceivedDamage{this, "RpcOnReceivedDamage"};
    // Tells an attacker that has an owner (a player) that its hit landed, for
    // the hit marker; (dealt, hit point).
    TargetRpc<&Self::ShowDealtDamage> TargetOnDealtDamage{this, "TargetOnDealtDamage"};
    Event<int32_t> onClientDealtDamage;  // (dealt), on the attacker's owning client

    // What this client last saw of hits, in its own world time (-1: never).
    // The hit normal points back towards whatever dealt the damage.
    struct SeenHit {
        double time = -1;
        int32_t amount = 0;
        Vector3 point{0, 0, 0};
        Vector3 normal{0, 0, 0};
        Vector3 where{0, 0, 0};  // this object's position then
    };
    const SeenHit& lastReceivedHit() const { return lastReceivedHit_; }
    const SeenHit& lastDealtHit() const { return lastDealtHit_; }

    // baseDamage + the damage bonuses (worn items, the weapon in hand).
    int32_t damage() const;
    // baseDefense + the defence bonuses.
    int32_t defense() const;
    std::vector<ICombatBonus*> bonusComponents() const { return bonusComponents_.components(); }

    // Server-only. `amount` is the raw damage the attacker computed;
    // `hitCollider` (may be null) is what was hit, perhaps a DamageArea.
    // A dead victim takes nothing; a living one loses at least 1.
    void DealDamageAt(Entity& victim, int32_t amount, const Vector3& hitPoint,
                      const Vector3& hitNormal, const Collider* hitCollider);

    void Awake() override;

  private:
    BonusComponents<ICombatBonus> bonusComponents_;
    SeenHit lastReceivedHit_;
    SeenHit lastDealtHit_;
};

}  // namespace kestrow
