/*
 * Tracks the structures of each world in a set held by that world: OnStartServer adds a piece and
 * OnDestroy takes it out, so no destroyed piece stays listed.
 */
#include "level/Structure.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(Structure) {
    type.Base<Entity>();
}

namespace {

struct StructureRegistry {
    std::set<Structure*> structures;
};

}  // namespace

std::set<Structure*>& Structure::structures(World& world) {
    return world.registry<StructureRegistry>().structures;
}

void Structure::OnStartServer() {
    structures(world()).insert(this);
}

void Structure::OnDestroy() {
    structures(world()).erase(this);
}

}  // namespace kestrow
