/*
 * Translates between object pointers and net ids, going through the object's NetworkIdentity in
 * both directions.
 */
#include "platform/net/NetValueCodec.h"

#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkIdentity.h"

namespace kestrow {

// Null and an object without an identity both give 0, which ResolveReference turns into null
// without a lookup.
uint32_t NetIdOf(const GameObject* object) {
    const NetworkIdentity* identity = object ? object->GetComponent<NetworkIdentity>() : nullptr;
    return identity ? identity->netId() : 0;
}

uint32_t NetIdOf(const Component* component) {
    return component ? NetIdOf(&component->gameObject()) : 0;
}

GameObject* FindSpawnedObject(const NetworkBehaviour& context, uint32_t netId) {
    NetworkIdentity* identity = context.FindSpawned(netId);
    return identity ? &identity->gameObject() : nullptr;
}

}  // namespace kestrow
