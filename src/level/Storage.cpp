/*
 * Ties a chest's life to its world's registry: with a loader set, starting on the server claims
 * the object's name and fills the slots, and destruction gives the name up. Enabling and disabling
 * maintain a separate per-world list that does not depend on the registry. Opening happens on the
 * client through the registry's open callback, while the server side of an interaction changes
 * nothing.
 */
#include "level/Storage.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldList.h"
#include "player/Player.h"

namespace kestrow {

KESTROW_COMPONENT(Storage) {
    type.Base<Inventory>();
    type.Field("size", &Storage::size);
}

Storage::Registry& Storage::registry(World& world) {
    return world.registry<Registry>();
}

bool Storage::registered() {
    auto& all = storages(world());
    auto it = all.find(name());
    // A second chest of the same name finds the first one's pointer here, so destroying it leaves
    // the first one's entry in place.
    return it != all.end() && it->second == this;
}

void Storage::OnStartServer() {
    Registry& r = registry(world());
    if (r.storages.contains(name())) {
        world().log().Warning("A Storage with name " + name() +
                              " already exists. Use a different name for each Storage, "
                              "otherwise it won't be saved to the Database.");
        return;
    }
    if (!r.load) {
        // No database in this world: a chest that is usable and never saved.
        for (int32_t i = 0; i < size; ++i)
            slots.Add(ItemSlot{});
        return;
    }
    // Entered before loading, so registered() already holds while the loader runs; a failed load
    // takes the entry out again.
    r.storages[name()] = this;
    if (!r.load(*this)) r.storages.erase(name());
}

const std::vector<Storage*>& Storage::enabled(World& world) {
    return WorldList<Storage>::Of(world);
}

void Storage::OnEnable() {
    WorldList<Storage>::Join(*this);
}

void Storage::OnDisable() {
    WorldList<Storage>::Leave(*this);
}

void Storage::OnDestroy() {
    if (registered()) storages(world()).erase(name());
}

void Storage::OnInteractClient(Player& player) {
    if (!isClient()) {
        world().log().Warning("OnInteractClient called on the server");
        return;
    }
    if (auto& open = registry(world()).open) open(*this, player);
}

void Storage::OnInteractServer(Player&) {
    if (!isServer()) world().log().Warning("OnInteractServer called on a client");
}

}  // namespace kestrow
