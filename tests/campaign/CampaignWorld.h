#pragma once
// A device with the campaign's scene list in miniature: an empty menu scene and the
// five levels, each with its LevelController and an end trigger that a
// crate dropped from above falls through. Its stored settings live in a
// folder of its own, so progress survives a "restart" (a new world on it).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "persistence/TempFolder.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrow::testing {

class CampaignWorld {
  public:
    CampaignWorld() {
        std::filesystem::create_directories(content_.path() / "scenes");
        std::filesystem::create_directories(content_.path() / "templates");
        // The menu and the screens as shipped; the scenes are this device's own.
        std::filesystem::copy(std::filesystem::path(KESTROW_DATA_DIR) / "templates" / "ui",
                              content_.path() / "templates" / "ui",
                              std::filesystem::copy_options::recursive);
        Write("menu", {{"name", "Menu"}, {"buildIndex", 0}, {"objects", nlohmann::json::array()}});
        for (int level : {1, 2, 3, 4, 5})
            Write("level" + std::to_string(level), Level(level));
        Restart();
    }

    World& world() { return *world_; }
    // A new run of the application on the same device.
    void Restart() {
        world_.reset();
        world_ = std::make_unique<World>(
            WorldOptions{.dataFolder = data_.path(), .contentFolder = content_.path()});
        PhysicsWorld::Of(*world_);
    }
    // Plays level `index` to its end: loads it, drops a crate into the end
    // trigger and steps until the menu is back (or a cap of frames passed).
    bool Finish(int index) {
        if (!world_->scenes().Load(index)) return false;
        world_->Step(0.02f);
        world_->InstantiateDefinition(nlohmann::json::parse(R"({"name": "Crate",
            "position": [0, 4, 0],
            "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody"}]})"));
        for (int frame = 0; frame < 300; ++frame) {
            world_->Step(0.02f);
            if (world_->scenes().active()->name == "Menu") return true;
        }
        return false;
    }

  private:
    static nlohmann::json Level(int index) {
        nlohmann::json level = nlohmann::json::parse(R"({"objects": [
            {"name": "Level", "components": [{"type": "LevelController"}]},
            {"name": "End", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
                {"type": "Nextlevel"}]}]})");
        level["name"] = "Level" + std::to_string(index);
        level["buildIndex"] = index;
        return level;
    }
    void Write(const std::string& file, const nlohmann::json& scene) {
        std::ofstream(content_.path() / "scenes" / (file + ".json")) << scene.dump();
    }

    TempFolder content_;
    TempFolder data_;
    std::unique_ptr<World> world_;
};

}  // namespace kestrow::testing
