#pragma once
// Icons are drawn once per set of models, not once per start: the atlas on
// disk is used when its hash is that of the models asked for, and otherwise
// drawn again by `bake` and written over it. A bake that fails leaves the old
// file alone and hands back nothing, so the panels fall back to their
// placeholders.
//
//   auto icons = IconAtlasCache::Obtain(folder / "item-icons.bin", models, 64,
//                                       [&](IconAtlas& a) { return baker.Bake(models, a); }, log);
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/render/IconAtlas.h"
#include "platform/render/IconModel.h"

namespace kestrow {

class Logger;

class IconAtlasCache {
  public:
    struct Result {
        std::optional<IconAtlas> atlas;
        bool baked = false;  // drawn in this call, not read from the file
    };
    // Fills the laid-out atlas' pixels; false when it cannot draw.
    using Bake = std::function<bool(IconAtlas&)>;

    static Result Obtain(const std::filesystem::path& file, const std::vector<IconModel>& models,
                         int cell, const Bake& bake, Logger& log);
};

}  // namespace kestrow
