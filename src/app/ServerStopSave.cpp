/*
 * Ties the save to the scene-unloading event for this object's lifetime, and offers the same save
 * as a static call for the end of the frame loop.
 */
#include "app/ServerStopSave.h"

#include <string>

#include "network/NetworkManagerKestrow.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"

namespace kestrow {

ServerStopSave::ServerStopSave(World& world) : world_(world) {
    listener_ = world.scenes().onSceneUnloading.AddListener(
        [this](const std::string&) { SaveIfServing(world_); });
}

ServerStopSave::~ServerStopSave() {
    // The callback must not outlive this object, since it reaches world_ through it.
    world_.scenes().onSceneUnloading.RemoveListener(listener_);
}

bool ServerStopSave::SaveIfServing(World& world) {
    auto* manager = NetworkManagerKestrow::Of(world);
    if (!manager || !manager->isNetworkActive() || !manager->server().active()) return false;
    manager->SaveOnShutdown();
    return true;
}

}  // namespace kestrow
