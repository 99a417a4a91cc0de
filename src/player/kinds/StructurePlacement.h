#pragma once
// Where a building piece goes and whether it may go there, from the head, the
// aim and the chosen rotation. The local player's preview and the server's
// check of a placement both ask this one function with the same inputs, so the
// colour the builder sees is the answer the server gives.
//
// The aim ray runs from the head along the aim up to the piece's `buildRange`.
// Where it meets a placed piece that this kind fits onto (a wall on a
// foundation's edge, a door in a doorway, a foundation beside a foundation,
// stairs against a foundation) the piece snaps to it; where it meets the
// ground the piece stands on it, snapped to the grid, and still snaps to such
// a piece close by. Only an aim that meets nothing at all falls back to the
// point `previewDistance` ahead. The result then passes the three tests of
// the item (nothing in the way, something to rest on, nothing between the
// head and the piece), where bodies of players always count as in the way
// and never as something to rest on.
#include <cstdint>
#include <string>

#include "platform/engine/MathUtil.h"
#include "platform/physics/Bounds.h"

namespace kestrow {

class Collider;
class GameObject;
class StructureItem;
class Transform;
class World;

class StructurePlacement {
  public:
    struct Input {
        Vector3 headPosition{0, 0, 0};
        Vector3 lookAt{0, 0, 0};  // only its direction from the head counts
        int32_t rotationIndex = 0;
        int32_t raycastLayers = 0;
        const GameObject* builder = nullptr;  // its own colliders never stop its aim
    };

    enum class Refusal { None, NoAim, Blocked, TooSteep, TooFar, NothingToStandOn };

    struct Result {
        Refusal refusal = Refusal::NoAim;
        std::string blocker;  // what is in the way, for Blocked
        bool hasPose = false;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Bounds bounds;  // of the piece's first renderer at that pose
        bool ok() const { return refusal == Refusal::None; }
    };

    static Result Find(World& world, const StructureItem& piece, const Input& input);

    // The three tests of a piece whose first renderer covers `bounds`; the
    // builder's colliders and those of the piece it rests on (`restingOn`) do
    // not stop the line from its head. `blocker` gets the name of what is in
    // the way.
    static Refusal Check(World& world, const StructureItem& piece, const Vector3& headPosition,
                         const Bounds& bounds, int32_t raycastLayers, const Transform* builder,
                         std::string* blocker = nullptr, const Transform* restingOn = nullptr);

    // The short line that says why a piece cannot go where it is shown.
    static std::string Describe(const Result& result);
};

}  // namespace kestrow
