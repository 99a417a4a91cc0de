/*
 * Keeps the start positions in one WorldList per world: a component joins in Awake and leaves in
 * OnDestroy, and All returns that live list.
 */
#include "platform/net/NetworkStartPosition.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/WorldList.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkStartPosition) {}

const std::vector<NetworkStartPosition*>& NetworkStartPosition::All(World& world) {
    return WorldList<NetworkStartPosition>::Of(world);
}

void NetworkStartPosition::Awake() {
    WorldList<NetworkStartPosition>::Join(*this);
}

void NetworkStartPosition::OnDestroy() {
    WorldList<NetworkStartPosition>::Leave(*this);
}

}  // namespace kestrow
