/*
 * Keeps a quit flag in the world's registry; Request sets it, and nothing here clears it again.
 */
#include "platform/engine/ApplicationQuit.h"

#include "platform/engine/World.h"

namespace kestrow {

void ApplicationQuit::Request(World& world) {
    world.log().Info("quit requested");
    world.registry<ApplicationQuit>().requested_ = true;
}

bool ApplicationQuit::Requested(World& world) {
    return world.registry<ApplicationQuit>().requested_;
}

}  // namespace kestrow
