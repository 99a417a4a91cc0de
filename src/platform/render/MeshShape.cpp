/*
 * Turns the text and position an object was given into the values the renderer reads. Waking
 * parses `kind` and `pattern` into enums and hashes the position into a variant, which meshSeed()
 * folds into the seed. Nothing else here writes those results, so text or a position changed after
 * waking does not show in them.
 */
#include "platform/render/MeshShape.h"

#include <array>
#include <cmath>
#include <utility>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(MeshShape) {
    type.Field("kind", &MeshShape::kind);
    type.Field("size", &MeshShape::size);
    type.Field("center", &MeshShape::center);
    type.Field("color", &MeshShape::color);
    type.Field("castShadows", &MeshShape::castShadows);
    type.Field("pattern", &MeshShape::pattern);
    type.Field("shoreHeight", &MeshShape::shoreHeight);
    type.Field("seed", &MeshShape::seed);
    type.Field("variants", &MeshShape::variants);
}

bool MeshShape::ParseKind(std::string_view text, MeshKind& out) {
    static constexpr std::array<std::pair<std::string_view, MeshKind>, 9> kKinds = {{
        {"box", MeshKind::Box},
        {"sphere", MeshKind::Sphere},
        {"capsule", MeshKind::Capsule},
        {"cylinder", MeshKind::Cylinder},
        {"cone", MeshKind::Cone},
        {"plane", MeshKind::Plane},
        {"terrain", MeshKind::Terrain},
        {"rock", MeshKind::Rock},
        {"tier", MeshKind::Tier},
    }};
    // The match is exact and case-sensitive, so "Box" is refused, and a refused text leaves `out`
    // as it was.
    for (auto& [name, value] : kKinds)
        if (name == text) return (out = value, true);
    return false;
}

bool MeshShape::ParsePattern(std::string_view text, SurfacePattern& out) {
    static constexpr std::array<std::pair<std::string_view, SurfacePattern>, 6> kPatterns = {{
        {"", SurfacePattern::None},
        {"noise", SurfacePattern::Noise},
        {"planks", SurfacePattern::Planks},
        {"stones", SurfacePattern::Stones},
        {"water", SurfacePattern::Water},
        {"glow", SurfacePattern::Glow},
    }};
    for (auto& [name, value] : kPatterns)
        if (name == text) return (out = value, true);
    return false;
}

void MeshShape::Awake() {
    if (!ParsePattern(pattern, pattern_)) {
        world().log().Error("MeshShape on " + gameObject().name() + ": unknown pattern \"" +
                            pattern + "\"; drawn plain");
        pattern_ = SurfacePattern::None;
    }
    if (!ParseKind(kind, meshKind_)) {
        world().log().Error("MeshShape on " + gameObject().name() + ": unknown kind \"" + kind +
                            "\"; drawn as a box");
        meshKind_ = MeshKind::Box;
    }
    variant_ = VariantAt(transform().position(), variants);
}

uint32_t MeshShape::VariantAt(const Vector3& position, int count) {
    // Also keeps a zero or negative count away from the modulo below.
    if (count <= 1) return 0;
    // Decimetres: a place written with three decimals in a scene rounds the same everywhere.
    uint32_t h = 2166136261u;
    // Height is left out, so objects stacked at one x and z match. 1.234 rounds to 12 and 1.26 to
    // 13; a negative coordinate wraps to a large unsigned value.
    for (float v : {position.x, position.z})
        h = (h ^ static_cast<uint32_t>(std::lround(v * 10))) * 16777619u;
    // The multiplications carry bits only upwards, so without this fold a count of 2 would follow
    // just the parity of the two rounded coordinates, a checkerboard.
    h ^= h >> 15;
    return h % static_cast<uint32_t>(count);
}

}  // namespace kestrow
