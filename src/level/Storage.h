#pragma once
// A chest in the scene: a shared container (22 slots unless the scene says otherwise)
// that every player within reach can use. Its unique object name is its key in the
// database: a storage that starts on the server enters the world's storage registry
// under that name and is loaded at once by the registry's loader (the database, set
// when it connects). A second storage of the same name is warned about and left without
// slots, so nothing can be put into a chest that would never be saved.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "items/Inventory.h"
#include "player/Interactable.h"
#include "player/PlayerStorageUsage.h"

namespace kestrow {

class World;

class Storage : public Inventory, public Interactable, public StorageSlots {
  public:
    int32_t size = 22;

    ItemContainer& storageSlots() override { return *this; }

    struct Registry {
        std::map<std::string, Storage*> storages;
        // Fills a starting storage's slots; false when the stored content could not be
        // read, and the storage then stays unregistered so that no save overwrites it.
        std::function<bool(Storage&)> load;
        // Client: opens the panel that shows the storage (the game's screens set it).
        std::function<void(Storage&, Player&)> open;
        const void* openOwner = nullptr;  // who set `open`, so only it clears it again
    };
    static Registry& registry(World& world);
    static std::map<std::string, Storage*>& storages(World& world) {
        return registry(world).storages;
    }
    // Whether this object is the one saved under its name.
    bool registered();
    // The enabled chests of a world, on a client as well (a bot's look for one in reach).
    static const std::vector<Storage*>& enabled(World& world);

    std::string GetInteractionText() override { return "Open"; }
    void OnInteractClient(Player& player) override;
    void OnInteractServer(Player& player) override;

    void OnStartServer() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace kestrow
