#pragma once
// What an object looks like, as plain data: a primitive of a kind, size and
// colour that the client's renderer draws; the server keeps it untouched.
// Kind "terrain" draws the heightfield of the TerrainCollider on the same
// object from its samples, so the ground is described once. Kinds "rock" (a
// chipped boulder) and "tier" (a cone with a ragged, drooping rim) are grown
// from `seed`; with `variants` above 1 each object picks one of that many
// seeds from where it stands, so a scattered dressing does not repeat itself
// and every machine picks the same one.
//
//   {"type": "MeshShape", "kind": "box", "size": [2, 1, 2], "color": [0.5, 0.4, 0.3, 1]}
//
// `pattern` is a surface texture the renderer generates from the world
// position, so a plain box reads as boards or masonry without any image file:
// "noise" (mottled, the ground), "planks" (boards with seams and grain),
// "stones" (laid blocks with mortar), "water" (moving ripples), "glow" (unlit
// and flickering, a flame). Blank draws the flat colour.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Plane, Terrain, Rock, Tier };
enum class SurfacePattern { None = 0, Noise = 1, Planks = 2, Stones = 3, Water = 4, Glow = 5 };

class MeshShape : public Component {
  public:
    // Template fields. `size` is the full extent along each local axis
    // (a sphere's diameter, a capsule's or cylinder's width, height and depth).
    std::string kind = "box";
    Vector3 size{1, 1, 1};
    Vector3 center{0, 0, 0};
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1};
    bool castShadows = true;
    std::string pattern;
    // Kind "terrain" only: ground below this height (local to the object) is
    // drawn as sand, the shore of the water that fills it.
    float shoreHeight = -1e9f;
    // Kinds "rock" and "tier" only.
    int seed = 0;
    int variants = 1;

    MeshKind meshKind() const { return meshKind_; }
    SurfacePattern surfacePattern() const { return pattern_; }
    // The seed of a grown mesh: `seed` with the variant picked on waking.
    uint32_t meshSeed() const { return static_cast<uint32_t>(seed) * 7919u + variant_; }
    // Which of `count` variants an object standing at `position` shows: the
    // same place always gives the same one, a step of 10 cm another.
    static uint32_t VariantAt(const Vector3& position, int count);
    static bool ParseKind(std::string_view text, MeshKind& out);
    static bool ParsePattern(std::string_view text, SurfacePattern& out);

  protected:
    void Awake() override;

  private:
    MeshKind meshKind_ = MeshKind::Box;
    SurfacePattern pattern_ = SurfacePattern::None;
    uint32_t variant_ = 0;
};

}  // namespace kestrow
