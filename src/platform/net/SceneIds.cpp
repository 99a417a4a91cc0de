#include "platform/net/SceneIds.h"

#include <string>
#include <unordered_map>

#include "platform/engine/StableHash.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkIdentity.h"

namespace kestrow {

namespace {

bool IsSceneCandidate(const GameObject& object) {
    return !object.destroying() && !object.transform().parent() && object.templateName().empty();
}

}  // namespace

void AssignSceneIds(World& world) {
    const SceneInfo* scene = world.scenes().active();
    const uint32_t sceneHash =
        static_cast<uint32_t>(GetStableHashCode(scene ? scene->name : std::string()));
    std::unordered_map<std::string, int> seen;
    for (const auto& object : world.objects()) {
        if (!IsSceneCandidate(*object)) continue;
        NetworkIdentity* identity = object->GetComponent<NetworkIdentity>();
        if (!identity) continue;
        // Count every candidate, even those that already have an id, so that
        // numbering does not depend on which objects were looked at before.
        const int occurrence = seen[object->name()]++;
        if (identity->sceneId() != 0) continue;
        const std::string key = object->name() + "#" + std::to_string(occurrence);
        const uint32_t objectHash = static_cast<uint32_t>(GetStableHashCode(key));
        identity->SetSceneId((uint64_t{sceneHash} << 32) | objectHash | (objectHash == 0));
    }
}

}  // namespace kestrow
