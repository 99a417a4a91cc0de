#pragma once
// The scenes a world can load: every JSON file under the content folder's
// scenes/ with a "name", a "buildIndex" and a list of "objects" (each an object
// definition or {"template": ...} with overrides, as in TemplateInstantiator).
// Loading a scene destroys the objects of the one before, except those kept
// across loads (KeepAcrossLoads).
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Event.h"

namespace kestrow {

class GameObject;
class World;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    std::filesystem::path file;
};

class SceneManager {
  public:
    explicit SceneManager(World& world);

    // Every scene found, by build index.
    const std::map<int, SceneInfo>& scenes();
    const SceneInfo* Find(const std::string& name);
    const SceneInfo* Find(int buildIndex);
    int sceneCount() { return static_cast<int>(scenes().size()); }

    // Loads at once (objects of the old scene go at the end of this frame).
    bool Load(const std::string& name);
    bool Load(int buildIndex);
    const SceneInfo* active() const { return active_ ? &*active_ : nullptr; }
    const nlohmann::json& activeDefinition() const { return definition_; }

    // Keeps an object (a root) alive when another scene loads.
    void KeepAcrossLoads(GameObject& object);
    // After a scene's objects are built and awake: its name.
    Event<const std::string&> onSceneLoaded;
    // Before a load destroys the objects that are not kept (they are all still
    // alive and findable): the name of the scene that comes next.
    Event<const std::string&> onSceneUnloading;

  private:
    void Index();
    bool LoadInfo(const SceneInfo& info);

    World& world_;
    bool indexed_ = false;
    std::map<int, SceneInfo> scenes_;
    std::optional<SceneInfo> active_;
    nlohmann::json definition_;
};

}  // namespace kestrow
