#pragma once
// How a replicated field or a call argument of type T travels: through the
// Write/Read overloads of NetworkCodecs.h (and those game types add beside
// themselves), except references to networked objects, which travel as the
// object's net id (packed unsigned 32-bit, 0 for none) and are resolved on the
// receiving side among the objects spawned there.
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "platform/engine/GameObject.h"
#include "platform/net/NetworkCodecs.h"

namespace kestrow {

class NetworkBehaviour;

// Pointers to an object, its identity or one of its components.
template <class T>
concept NetReference = std::is_pointer_v<T> &&
    (std::same_as<std::remove_cv_t<std::remove_pointer_t<T>>, GameObject> ||
     std::derived_from<std::remove_cv_t<std::remove_pointer_t<T>>, Component>);

// The net id of what a reference points at, 0 for none or an unspawned object.
uint32_t NetIdOf(const GameObject* object);
uint32_t NetIdOf(const Component* component);
// The object spawned with that id on `context`'s side, or null.
GameObject* FindSpawnedObject(const NetworkBehaviour& context, uint32_t netId);

template <NetReference T>
T ResolveReference(const NetworkBehaviour& context, uint32_t netId) {
    using Target = std::remove_cv_t<std::remove_pointer_t<T>>;
    GameObject* object = netId == 0 ? nullptr : FindSpawnedObject(context, netId);
    if (!object) return nullptr;
    if constexpr (std::same_as<Target, GameObject>) {
        return object;
    } else {
        return object->GetComponent<Target>();
    }
}

// Encode and Decode call Write and Read unqualified, so that the overloads a
// game type declares beside itself are found when the codec is instantiated.
template <class T>
struct NetValueCodec {
    static void Encode(NetworkWriter& writer, const T& value) { Write(writer, value); }
    static bool Decode(NetworkReader& reader, T& value, const NetworkBehaviour&) {
        return Read(reader, value);
    }
};

template <NetReference T>
struct NetValueCodec<T> {
    static void Encode(NetworkWriter& writer, T value) { writer.WritePackedUInt32(NetIdOf(value)); }
    static bool Decode(NetworkReader& reader, T& value, const NetworkBehaviour& context) {
        uint32_t netId = 0;
        if (!reader.ReadPackedUInt32(netId)) return false;
        value = ResolveReference<T>(context, netId);
        return true;
    }
};

}  // namespace kestrow
