#pragma once
// The game's geometric and navigation helpers over the physics world and the
// navigation mesh, the noun parser of item names and the login hash. All run on the main
// thread; the two cast helpers are not re-entrant (they borrow the layers of
// the ignored object tree for the duration of the cast).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/PasswordHash.h"
#include "platform/engine/MathUtil.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace kestrow {

class Collider;
class GameObject;
class World;

class Utils {
  public:
    // The gap between two colliders, measured towards each other's pivots: 0
    // when their world boxes touch or overlap, even if the shapes do not.
    static float ClosestDistance(const Collider& a, const Collider& b);

    // A ray cast that passes through every collider of `ignore` and its
    // descendants (inactive ones too), by parking them on "Ignore Raycast"
    // for the cast. Triggers are not hit.
    static bool RaycastWithout(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                               float maxDistance, GameObject& ignore,
                               int32_t layerMask = LayerMask::kDefaultRaycastLayers);
    static bool SphereCastWithout(const Vector3& origin, float sphereRadius,
                                  const Vector3& direction, RaycastHit& hit, float maxDistance,
                                  GameObject& ignore,
                                  int32_t layerMask = LayerMask::kDefaultRaycastLayers);

    // Whether `origin` can reach `other` in a straight, unobstructed line of at
    // most `maxDistance`, trying the other's centre, top and bottom from the
    // origin's centre, then (with the reach shortened by half the origin's
    // height) from its top. The two colliders themselves never block the line.
    static bool IsReachableVertically(const Collider& origin, const Collider& other,
                                      float maxDistance);

    // A random point within `radiusMultiplier` of `position` on the horizontal
    // plane, moved onto the navigation mesh (within 2 * radiusMultiplier);
    // `position` itself when there is no mesh point that near.
    static Vector3 RandomUnitCircleOnNavMesh(World& world, const Vector3& position,
                                             float radiusMultiplier);
    // As above, but only a point that a straight walk over the mesh from
    // `position` reaches; `position` after `solverAttempts` blocked tries.
    static Vector3 ReachableRandomUnitCircleOnNavMesh(World& world, const Vector3& position,
                                                      float radiusMultiplier, int solverAttempts);
    // The ground (terrain, level geometry, buildings) straight under or a
    // little above `point`, where a thing laid there rests: a point of the
    // navigation mesh may float above the ground or sink into it. The point
    // itself when no ground lies within a metre either way. `dropper` (a
    // dying body, say) is not ground.
    static Vector3 RestingOnGround(GameObject& dropper, const Vector3& point);

    // The last capitalised word run: "WoodenSword" and "Wooden Sword" give
    // "Sword", "AxeIron" gives "Iron", text without a capital gives "".
    static std::string ParseLastNoun(std::string_view text);

    // The login hash a client sends in place of the password (see PasswordHash).
    static std::string PBKDF2Hash(std::string_view text, std::string_view salt) {
        return PasswordHash::PBKDF2Hash(text, salt);
    }

  private:
    // The layers borrowed by a cast, kept per world and reused between casts.
    struct CastBackups {
        std::vector<std::pair<GameObject*, int>> layers;
    };
    static void ParkHierarchy(GameObject& root, CastBackups& backups);
    static void Restore(CastBackups& backups);
};

}  // namespace kestrow
