/*
 * Rolls the drop table when the body dies and puts each winning entry into the world. OnDeath
 * decides what drops; DropItemAtRandomPosition finds the ground spot, makes the copy and spawns
 * it, and checks for the server again because it can also be called directly.
 */
#include "vitals/DropRandomItemsOnDeath.h"

#include "core/Utils.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(DropRandomItemsOnDeath) {
    type.Base<NetworkBehaviour>();
    type.Field("dropChances", &DropRandomItemsOnDeath::dropChances);
    type.Field("radiusMultiplier", &DropRandomItemsOnDeath::radiusMultiplier);
    type.Field("dropSolverAttempts", &DropRandomItemsOnDeath::dropSolverAttempts);
    type.Method("OnDeath", &DropRandomItemsOnDeath::OnDeath);
}

void DropRandomItemsOnDeath::OnDeath() {
    if (!RequireServer(*this, "OnDeath")) return;
    // The comparison is strict, so an entry with probability 0 stays out even on a roll of exactly
    // 0.
    for (const ItemDropChance& chance : dropChances)
        if (world().random().Value() < chance.probability) DropItemAtRandomPosition(chance.drop);
}

void DropRandomItemsOnDeath::DropItemAtRandomPosition(const std::string& drop) {
    if (!RequireServer(*this, "DropItemAtRandomPosition")) return;
    NetworkServer* server = NetworkServer::Active(world(), "DropItemAtRandomPosition");
    if (!server) return;
    const Vector3 position = Utils::RestingOnGround(
        gameObject(), Utils::ReachableRandomUnitCircleOnNavMesh(
                          world(), transform().position(), radiusMultiplier, dropSolverAttempts));
    // The library logs a template it does not know.
    GameObject* copy = world().Instantiate(drop, position);
    // A copy that fails to spawn is destroyed, or it would linger in the server's world unseen by
    // clients.
    if (copy && !server->Spawn(*copy)) world().Destroy(copy);
}

}  // namespace kestrow
