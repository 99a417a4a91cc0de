#pragma once
// A headless world with physics, and objects made from the same JSON that
// levels use, so the tests also cover the fields' names.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrow {

struct PhysicsScene : ::testing::Test {
    World world{{.name = "physics"}};
    PhysicsWorld& physics = PhysicsWorld::Of(world);

    GameObject* Spawn(const std::string& json) {
        GameObject* object = world.InstantiateDefinition(nlohmann::json::parse(json));
        physics.SyncTransforms();
        return object;
    }
    GameObject* Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0,
                    Vector3 euler = {0, 0, 0}) {
        nlohmann::json d = {
            {"name", name},
            {"layer", layer},
            {"position", {position.x, position.y, position.z}},
            {"rotation", {euler.x, euler.y, euler.z}},
            {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}};
        return Spawn(d.dump());
    }
    GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(0.02f);
    }
};

}  // namespace kestrow
