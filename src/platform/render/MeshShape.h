#pragma once
// What an object looks like, as plain data: a primitive of a kind, size and
// colour that the client's renderer draws; the server keeps it untouched.
// Kind "terrain" draws the heightfield of the TerrainCollider on the same
// object from its samples, so the ground is described once.
//
//   {"type": "MeshShape", "kind": "box", "size": [2, 1, 2], "color": [0.5, 0.4, 0.3, 1]}
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Plane, Terrain };

class MeshShape : public Component {
  public:
    // Template fields. `size` is the full extent along each local axis
    // (a sphere's diameter, a capsule's or cylinder's width, height and depth).
    std::string kind = "box";
    Vector3 size{1, 1, 1};
    Vector3 center{0, 0, 0};
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1};
    bool castShadows = true;

    MeshKind meshKind() const { return meshKind_; }
    static bool ParseKind(std::string_view text, MeshKind& out);

  protected:
    void Awake() override;

  private:
    MeshKind meshKind_ = MeshKind::Box;
};

}  // namespace kestrow
