#pragma once
// A small model of an item, built from primitive shapes as child objects of
// its own object: a log, a stone, berries, a bottle, an axe, a sword, a
// pistol, a bow, arrows, and a neutral bundle for any item without a model of
// its own. Used on the ground (a pickup's template names its model) and in a
// player's hand (the body model picks the model of the held item). A few more
// (a fist, meat, a bandage roll, a plank) only stand in, in the first-person
// view, for what has no held model of its own (HeldItemMotion).
//
// Items name their model by `modelPrefab`; ModelName turns that into one of
// the names here, so definitions added later ("StoneAxe", "WaterBottle") find
// the nearest model without anyone editing this table.
//
//   {"type": "ItemModel", "model": "axe"}
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class GameObject;

class ItemModel : public Component {
  public:
    // One shape of a model, in the model's own space: the pivot is where a
    // hand holds it, or the middle of its underside when it lies on the ground.
    struct Part {
        std::string kind;  // a MeshShape kind
        Vector3 position;
        Vector3 rotation;  // Euler degrees
        Vector3 size;
        glm::vec4 color;
        std::string pattern;
    };
    static constexpr const char* kFallback = "bundle";

    // Template fields.
    std::string model = kFallback;
    float scale = 1;
    bool castShadows = true;

    // The model for an item's modelPrefab; the fallback for names it does not know.
    static std::string ModelName(std::string_view modelPrefab);
    // The parts of a model by its name; the fallback's for an unknown name.
    static const std::vector<Part>& Parts(std::string_view model);
    static bool Known(std::string_view model);

    // Builds `name`'s parts in place of the current ones.
    void Show(const std::string& name);
    const std::string& shown() const { return shown_; }
    GameObject* root() const { return root_; }

  protected:
    void Awake() override;

  private:
    std::string shown_;
    GameObject* root_ = nullptr;
};

}  // namespace kestrow
