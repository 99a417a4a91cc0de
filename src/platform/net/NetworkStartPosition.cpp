#include "platform/net/NetworkStartPosition.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkStartPosition) {}

const std::vector<NetworkStartPosition*>& NetworkStartPosition::All(World& world) {
    return world.registry<Registry>().positions;
}

void NetworkStartPosition::Awake() {
    world().registry<Registry>().positions.push_back(this);
}

void NetworkStartPosition::OnDestroy() {
    std::erase(world().registry<Registry>().positions, this);
}

}  // namespace kestrow
