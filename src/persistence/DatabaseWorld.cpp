// The world objects' side of Database: the storages and furnaces load themselves through
// the loaders set here when they start on the server, and the periodic save hands the
// world's registries to the group saves.
#include <map>

#include "items/ItemSlot.h"
#include "level/Furnace.h"
#include "level/Storage.h"
#include "level/Structure.h"
#include "persistence/Database.h"
#include "persistence/RowWrites.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"

namespace kestrow {

// Only the world's database serves the world's objects; a second one (a tool, a test)
// neither takes nor drops the loaders.
void Database::AttachWorldObjects() {
    if (singleton(world()) != this) return;
    // The loaders hold this as a bare pointer, so DetachWorldObjects has to run before this
    // Database is destroyed. They call the overloads that fill an object, which in turn call the
    // ones that read by name.
    Storage::registry(world()).load = [this](Storage& storage) { return LoadStorage(storage); };
    Furnace::registry(world()).load = [this](Furnace& furnace) { return LoadFurnace(furnace); };
}

// Has to run while this is still the world's singleton; after that the check returns early and the
// loaders stay set.
void Database::DetachWorldObjects() {
    if (singleton(world()) != this) return;
    Storage::registry(world()).load = nullptr;
    Furnace::registry(world()).load = nullptr;
}

// Returns false when the read fails, and then the storage keeps the slots it had: they are cleared
// once the new ones are in hand.
bool Database::LoadStorage(Storage& storage) {
    std::optional<std::vector<ItemSlot>> slots = LoadStorage(storage.name(), storage.size);
    if (!slots) return false;
    storage.slots.Clear();
    for (const ItemSlot& slot : *slots)
        storage.slots.Add(slot);
    return true;
}

// Sets just the slots that hold a stored item. Unlike a storage, the furnace is not cleared first,
// so its other slots keep their present value.
bool Database::LoadFurnace(Furnace& furnace) {
    std::optional<FurnaceSlots> slots = LoadFurnace(furnace.name());
    if (!slots) return false;
    // The position here is the stored slot number: 0 ingredient, 1 fuel, 2 result. It must agree
    // with the order in FurnacesOf, or items come back in the wrong slot, and there must be a
    // target for each entry of FurnaceSlots.
    SyncVar<ItemSlot>* targets[] = {&furnace.ingredientSlot, &furnace.fuelSlot,
                                    &furnace.resultSlot};
    for (size_t i = 0; i < slots->size(); ++i)
        if ((*slots)[i]) targets[i]->Set(*(*slots)[i]);
    return true;
}

// Gathers the slots under the registry's names for both ways of saving, the immediate SaveStorages
// and the queued QueueStorages.
std::vector<OwnedSlots> Database::StoragesOf(World& world) {
    std::vector<OwnedSlots> all;
    for (auto& [name, storage] : Storage::storages(world))
        all.push_back({name, storage->slots.items()});
    return all;
}

// Lists ingredient, fuel and result in the order LoadFurnace puts them back; changing one means
// changing the other.
std::vector<OwnedSlots> Database::FurnacesOf(World& world) {
    std::vector<OwnedSlots> all;
    for (auto& [name, furnace] : Furnace::furnaces(world))
        all.push_back(
            {name,
             {furnace->ingredientSlot.get(), furnace->fuelSlot.get(), furnace->resultSlot.get()}});
    return all;
}

// Takes name, position and rotation as they are and leaves the conversion to Row(). That lets
// QueueStructures do the conversion later, while StructureRowsOf does it at once.
std::vector<PlacedStructure> Database::PlacedStructuresOf(World& world) {
    std::vector<PlacedStructure> placed;
    placed.reserve(Structure::structures(world).size());
    for (Structure* structure : Structure::structures(world)) {
        const Transform& t = structure->transform();
        placed.push_back({structure->name(), t.position(), t.rotation()});
    }
    return placed;
}

std::vector<Database::structures> Database::StructureRowsOf(World& world) {
    std::vector<structures> rows;
    for (const PlacedStructure& structure : PlacedStructuresOf(world))
        rows.push_back(structure.Row());
    return rows;
}

namespace {

// A count of 3 with "storage(s)" gives "saved 3 storage(s)"; a count of 0 gives an empty text.
std::string Saved(size_t count, const char* what) {
    return count > 0 ? "saved " + std::to_string(count) + " " + what : std::string();
}

}  // namespace

// The return value is how many storages were gathered, whether or not they were written; success
// is told through ok, which may be null. SaveFurnaces and SaveStructures below work the same way.
size_t Database::SaveStorages(World& world, bool* ok) {
    const std::vector<OwnedSlots> all = StoragesOf(world);
    bool saved = SaveStorages(all);
    if (ok) *ok = saved;
    return all.size();
}

size_t Database::SaveFurnaces(World& world, bool* ok) {
    const std::vector<OwnedSlots> all = FurnacesOf(world);
    bool saved = SaveFurnaces(all);
    if (ok) *ok = saved;
    return all.size();
}

size_t Database::SaveStructures(World& world, bool* ok) {
    std::vector<structures> placed = StructureRowsOf(world);
    bool saved = SaveStructures(placed);
    if (ok) *ok = saved;
    return placed.size();
}

// Reads the world during the call and passes the copied slots on, so the queued write does not
// touch the storages themselves.
void Database::QueueStorages(World& world, bool periodic) {
    QueueStorages(StoragesOf(world), periodic);
}

void Database::QueueFurnaces(World& world, bool periodic) {
    QueueFurnaces(FurnacesOf(world), periodic);
}

// The poses as the frame sees them; their angles are worked out on the writer.
void Database::QueueStructures(World& world, bool periodic) {
    std::vector<PlacedStructure> placed = PlacedStructuresOf(world);
    // Made before Queue is called, since placed is moved into the callback there and its count
    // would be lost. The other Queue functions keep this order too.
    const std::string line = Saved(placed.size(), "structure(s)");
    Queue(
        {StructuresKey()},
        [placed = std::move(placed)](RowWrites& writes) {
            std::vector<structures> rows;
            rows.reserve(placed.size());
            for (const PlacedStructure& structure : placed)
                rows.push_back(structure.Row());
            return writes.SaveStructures(rows);
        },
        line, periodic, "SaveStructures");
}

// The frame copies the slots and names the keys; the rows (item names) are made on the
// writer.
void Database::QueueStorages(std::vector<OwnedSlots> storages, bool periodic) {
    Keys keys;
    keys.reserve(storages.size());
    // The keys are read off the list here, before the list moves into the callback.
    for (const OwnedSlots& storage : storages)
        keys.push_back(StorageKey(storage.owner));
    const std::string line = Saved(storages.size(), "storage(s)");
    // The callback owns the slots and shares ownership of the item names, so both last until the
    // writer gets to it. The log is held by reference and has to outlive the queued write.
    Queue(
        std::move(keys),
        [storages = std::move(storages), names = itemNames(),
         &log = world().log()](RowWrites& writes) {
            // The rows are built from the captured slots without using them up, so a save that is
            // kept for a retry can build them again.
            std::vector<StorageRows> all;
            all.reserve(storages.size());
            for (const OwnedSlots& storage : storages)
                all.push_back(Rows(storage, *names, log));
            return writes.SaveStorages(all);
        },
        line, periodic, "SaveStorages");
}

// Follows the same path as QueueStorages: keys and line first, then the slots move into the
// callback and become rows there.
void Database::QueueFurnaces(std::vector<OwnedSlots> furnaces, bool periodic) {
    Keys keys;
    keys.reserve(furnaces.size());
    for (const OwnedSlots& furnace : furnaces)
        keys.push_back(FurnaceKey(furnace.owner));
    const std::string line = Saved(furnaces.size(), "furnace(s)");
    Queue(
        std::move(keys),
        [furnaces = std::move(furnaces), names = itemNames(),
         &log = world().log()](RowWrites& writes) {
            std::vector<FurnaceRows> all;
            all.reserve(furnaces.size());
            for (const OwnedSlots& furnace : furnaces)
                all.push_back(FurnaceRowsOf(furnace, *names, log));
            return writes.SaveFurnaces(all);
        },
        line, periodic, "SaveFurnaces");
}

// For rows that are already made: the writer has no angles left to work out and passes them
// straight on.
void Database::QueueStructures(std::vector<structures> placed, bool periodic) {
    const std::string line = Saved(placed.size(), "structure(s)");
    Queue(
        {StructuresKey()},
        [placed = std::move(placed)](RowWrites& writes) { return writes.SaveStructures(placed); },
        line, periodic, "SaveStructures");
}

// Returns none if the rows could not be read, otherwise the number of objects made. That can be
// lower than the number of rows, since a row without a template or an object is passed over.
std::optional<size_t> Database::LoadStructures(const std::vector<std::string>& spawnTemplates) {
    // Object name -> template name, of the spawnable templates tagged as structures. Two
    // templates of one name could not be told apart in the table; the first one is used.
    std::map<std::string, std::string> templates;
    for (const std::string& templateName : spawnTemplates) {
        const nlohmann::json* definition = world().templates().Find(templateName);
        if (!definition || !definition->is_object()) continue;
        if (definition->value("tag", std::string()) != Structure::kTag) continue;
        // A template without a name of its own goes by its template name, so one called "wall" is
        // looked up as "wall".
        std::string objectName = definition->value("name", templateName);
        // emplace leaves an existing entry as it is, which is what keeps the first template of a
        // name in use.
        if (!templates.emplace(objectName, templateName).second)
            world().log().Warning("LoadStructures: two structure templates are named " +
                                  objectName + "; " + templateName + " is not used");
    }
    std::optional<std::vector<structures>> rows = LoadStructures();
    if (!rows) return std::nullopt;
    // May be null; the structures are then still made, but not spawned on the network.
    NetworkServer* server = NetworkServer::Active(world(), "LoadStructures");
    size_t made = 0;
    for (const structures& row : *rows) {
        auto it = templates.find(row.name);
        if (it == templates.end()) continue;  // its template is gone: dropped at the next save
        GameObject* object =
            world().Instantiate(it->second, {row.x, row.y, row.z},
                                math::Euler({row.xrotation, row.yrotation, row.zrotation}));
        if (!object) continue;
        // The row's name is what the next save writes and the next load looks up in templates, so
        // the object must carry it. It is set before Spawn, so the object is already named when
        // the server gets it.
        object->SetName(row.name);
        if (server) server->Spawn(*object);
        ++made;
    }
    return made;
}

}  // namespace kestrow
