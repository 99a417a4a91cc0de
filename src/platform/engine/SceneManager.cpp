/*
 * Finds scenes by name or build index and swaps the world's contents for the chosen one. The first
 * lookup scans the content folder's scenes directory and fills a map that later lookups reuse.
 * Both Load overloads end in LoadInfo, which reads the file, announces the unloading, destroys the
 * old roots, instantiates the new objects and announces the result.
 */
#include "platform/engine/SceneManager.h"

#include <fstream>

#include "platform/engine/World.h"

namespace kestrow {

namespace {

std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    // Exceptions are turned off, so a file that is missing or malformed comes back as a discarded
    // value.
    auto parsed = nlohmann::json::parse(in, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

SceneManager::SceneManager(World& world) : world_(world) {}

void SceneManager::Index() {
    // Set before the scan, so a missing folder is not searched again on each lookup.
    indexed_ = true;
    std::error_code error;
    auto folder = world_.contentFolder() / "scenes";
    if (!std::filesystem::is_directory(folder, error)) return;
    for (auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json") continue;
        auto scene = ReadJson(entry.path());
        // A missing key is inserted as null by this operator[], which then fails the integer test.
        if (!scene || !(*scene)["buildIndex"].is_number_integer()) {
            world_.log().Error("scene file " + entry.path().string() +
                               " has no \"buildIndex\" or is not JSON");
            continue;
        }
        SceneInfo info{scene->value("name", entry.path().stem().string()),
                       (*scene)["buildIndex"].get<int>(), entry.path()};
        // The first file met keeps the index, and directory iteration has no specified order.
        if (scenes_.contains(info.buildIndex)) {
            world_.log().Error("scenes " + scenes_[info.buildIndex].name + " and " + info.name +
                               " share build index " + std::to_string(info.buildIndex));
            continue;
        }
        scenes_[info.buildIndex] = std::move(info);
    }
}

const std::map<int, SceneInfo>& SceneManager::scenes() {
    if (!indexed_) Index();
    return scenes_;
}

const SceneInfo* SceneManager::Find(const std::string& name) {
    // The map is ordered by build index, so the lowest index wins if two scenes share a name.
    for (auto& [index, info] : scenes())
        if (info.name == name) return &info;
    return nullptr;
}

const SceneInfo* SceneManager::Find(int buildIndex) {
    // scenes() runs first and fills scenes_ if needed, before the comparison with end().
    auto it = scenes().find(buildIndex);
    return it == scenes_.end() ? nullptr : &it->second;
}

bool SceneManager::Load(const std::string& name) {
    const SceneInfo* info = Find(name);
    if (!info) {
        world_.log().Error("no scene named " + name);
        return false;
    }
    return LoadInfo(*info);
}

bool SceneManager::Load(int buildIndex) {
    const SceneInfo* info = Find(buildIndex);
    if (!info) {
        world_.log().Error("no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadInfo(*info);
}

void SceneManager::KeepAcrossLoads(GameObject& object) {
    object.SetKeptAcrossLoads(true);
}

bool SceneManager::LoadInfo(const SceneInfo& info) {
    // The file is read afresh on each load and before anything is destroyed, so a failure leaves
    // the current scene in place.
    auto scene = ReadJson(info.file);
    if (!scene) {
        world_.log().Error("scene " + info.name + " cannot be read");
        return false;
    }
    onSceneUnloading.Invoke(info.name);
    for (auto& object : world_.objects())
        if (!object->transform().parent() && !object->keptAcrossLoads())
            world_.Destroy(object.get());
    active_ = info;
    definition_ = *scene;
    // A scene without an "objects" array still counts as loaded, just with nothing to instantiate.
    auto objects = scene->find("objects");
    if (objects != scene->end() && objects->is_array())
        for (auto& definition : *objects)
            world_.InstantiateDefinition(definition);
    onSceneLoaded.Invoke(info.name);
    return true;
}

}  // namespace kestrow
