#pragma once
// What an icon shows: a model made of primitive shapes, each placed by its
// matrix in the model's own space. The icon baker frames the whole model, so
// the units do not matter. Plain data; the game fills it from its own models.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/render/MeshShape.h"

namespace kestrow {

struct IconPart {
    MeshKind kind = MeshKind::Box;  // box, sphere, cylinder, cone or plane
    glm::mat4 transform{1};         // of the unit primitive, size included
    glm::vec4 color{1, 1, 1, 1};
};

struct IconModel {
    // Raised whenever the baker draws differently (camera, light), so that
    // every cache made by the old one is drawn again.
    static constexpr uint32_t kLookVersion = 1;

    std::string name;
    std::vector<IconPart> parts;

    // One number for a whole set of models and the cell size they are drawn at:
    // the same models give the same hash in every run, and any change to a name,
    // a part, a colour or the size gives another (FNV-1a over all of it).
    static uint64_t Hash(const std::vector<IconModel>& models, int cell);
};

}  // namespace kestrow
