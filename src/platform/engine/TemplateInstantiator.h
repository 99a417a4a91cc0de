#pragma once
// Builds an object tree from a template definition:
//
//   { "name": "Tree", "tag": "Tree", "layer": 0, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Harvestable", "enabled": true, "health": "@:Health" } ],
//     "children": [ { "name": "Crown", ... }, { "template": "Leaves", "name": "Top" } ] }
//
// A child may itself be another template ("template" names it; its own keys
// override name, tag, layer, active and the pose). Every object is built and
// every field set before any component wakes, so references to siblings and
// children resolve regardless of order and Awake sees a finished object.
// Mistakes in a template are logged as errors naming the template, the object
// and the field; the rest of the template still builds.
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/MathUtil.h"

namespace kestrow {

class Component;
class GameObject;
class Transform;
class World;

class TemplateInstantiator {
  public:
    explicit TemplateInstantiator(World& world) : world_(world) {}

    // A given position or rotation replaces the definition's own. The definition (and
    // the templates it names) must not change until Build returns.
    GameObject* Build(const nlohmann::json& definition, const Vector3* position,
                      const Quaternion* rotation, Transform* parent);

  private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* definition;
    };

    GameObject* BuildObject(const nlohmann::json& definition, Transform* parent, int depth);
    void ApplyObjectKeys(GameObject& object, const nlohmann::json& definition);
    void AddComponents(GameObject& object, const nlohmann::json& definition);
    void SetFields(GameObject& root);
    void Error(const GameObject& object, const std::string& text);

    World& world_;
    std::string templateName_;
    std::vector<PendingFields> pending_;
    std::deque<nlohmann::json> keepAlive_;  // merged definitions that pending_ points into
};

}  // namespace kestrow
