#pragma once
// The pictures of the items in the panels. Every item definition with a model
// of its own (ItemModel) gets an icon of that model, keyed by the definition's
// icon name (`image`, else its name), which is what a slot widget holds. An
// item without a model gets a placeholder: its initials on a tile of a colour
// of its own, so two such items still tell apart at a glance.
//
// Drawing works without a GPU too: with no icons at all (a headless world,
// a failed bake) Draw reports that it drew nothing, and the slot shows the
// item's name as text instead.
#include <string>
#include <vector>

#include <imgui.h>
#include <glm/vec4.hpp>

#include "platform/render/IconModel.h"

namespace kestrow {

class ScriptableItem;
class World;

class ItemIcons {
  public:
    static constexpr int kCell = 96;  // pixels of one icon in the atlas
    static constexpr const char* kCacheFile = "item-icons.bin";

    // The icon name a slot shows for a definition.
    static std::string IconName(const ScriptableItem& item);
    // The model of a definition's icon; none (no parts) for an item without a model.
    static IconModel ModelOf(const ScriptableItem& item);
    // One model for every definition of the current registry that has a model,
    // sorted by name, so the atlas and its hash are the same from run to run.
    static std::vector<IconModel> Models();
    // "HideTrousers" gives "HT", "Wood" gives "Wo": at most two letters.
    static std::string Initials(const std::string& image);
    // The placeholder tile's colour for an icon name: stable and muted.
    static glm::vec4 PlaceholderColor(const std::string& image);

    // Whether the world has icons on the GPU at all.
    static bool Available(const World& world);
    // Draws `image`'s icon (or placeholder) into the box, tinted; false when the
    // world has no icons at all and nothing was drawn.
    static bool Draw(const World& world, ImDrawList& draw, ImVec2 min, ImVec2 max,
                     const std::string& image, const glm::vec4& tint);
};

}  // namespace kestrow
