/*
 * Launches a projectile from the muzzle of the held model and then runs the shared ranged use,
 * which spends the round and wears the weapon. Launch reports its failures only in the log, so
 * UseHotbar carries on to that second step whatever happened.
 */
#include "player/kinds/RangedProjectileWeaponItem.h"

#include "core/JsonField.h"
#include "core/KindRegistry.h"
#include "items/Projectile.h"
#include "items/WeaponDetails.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableItem, RangedProjectileWeaponItem);

void RangedProjectileWeaponItem::UseHotbar(Player& player, int32_t hotbarIndex,
                                           const Vector3& lookAt) const {
    Launch(player, lookAt);
    RangedWeaponItem::UseHotbar(player, hotbarIndex, lookAt);
}

// The muzzle is the server's copy of the held model, which the hotbar mounts
// on every peer.
void RangedProjectileWeaponItem::Launch(Player& player, const Vector3& lookAt) const {
    World& world = player.world();
    if (projectile.empty()) {
        world.log().Warning(name() + ": missing projectile");
        return;
    }
    WeaponDetails* details = player.equipment ? GetWeaponDetails(*player.equipment) : nullptr;
    if (!details || !details->muzzleLocation) {
        world.log().Warning("weapon details or muzzle location not found for player: " +
                            player.gameObject().name());
        return;
    }
    const Transform& muzzle = *details->muzzleLocation;
    GameObject* object = world.Instantiate(projectile, muzzle.position(), muzzle.rotation());
    Projectile* flight = object ? object->GetComponent<Projectile>() : nullptr;
    // The object already exists by the time the server and the Projectile component are checked,
    // so the failure path has to destroy it or it would stay in the world unspawned.
    NetworkServer* server = NetworkServer::Active(world, "RangedProjectileWeaponItem.UseHotbar");
    if (!flight || !server) {
        if (object) world.Destroy(object);
        world.log().Warning(name() + ": projectile " + projectile + " could not be launched");
        return;
    }
    // Owner, damage and direction are set before Spawn, so the projectile is complete when it is
    // announced. The direction is not normalized here: from a muzzle at (0, 1, 0) to an aim point
    // at (0, 1, 10) it is (0, 0, 10), with a length of 10.
    flight->owner = &player.gameObject();
    flight->damage = damage;
    flight->direction = lookAt - muzzle.position();
    server->Spawn(*object);
}

void RangedProjectileWeaponItem::Load(const nlohmann::json& json) {
    RangedWeaponItem::Load(json);
    JsonField::Read(json, "projectile", projectile);
}

}  // namespace kestrow
