#pragma once
// A sphere swept straight down onto a terrain, worked out exactly from the few
// triangles under it. Bullet sweeps a shape against a heightfield one triangle
// at a time with an iterative GJK, and every move of a character controller
// sweeps down onto the ground. An upright capsule going down meets a surface
// y = f(x, z) with its bottom sphere first (the capsule's lowest point over
// any spot of ground lies on that sphere), so the sphere's sweep is the
// capsule's, as long as the capsule starts clear of the ground.
//
// Same conventions as Bullet's sweep: each triangle met reports the fraction
// of the sweep at which the sphere first touches it, the touching point on the
// triangle and the normal from there towards the sphere's centre, in the order
// and with the triangle numbers that Bullet's heightfield hands out. Only
// reads the terrain, so any number of threads may sweep at once.
#include <array>

#include <LinearMath/btVector3.h>

namespace kestrow {

class TerrainCollider;

class HeightfieldSweep {
  public:
    struct Touch {
        btScalar fraction = 1;
        btVector3 point{0, 0, 0};   // world
        btVector3 normal{0, 0, 0};  // world, unit, from the point towards the centre
        int part = 0;               // Bullet's part and triangle index for this triangle
        int triangle = 0;
    };
    // A footprint wider than this many cells is left to Bullet.
    static constexpr int kMaxCells = 32;
    struct Touches {
        std::array<Touch, 2 * kMaxCells> items;
        int count = 0;
    };

    // The sphere of `radius` around `centre` (world) going down by `length`.
    // False, with nothing found, when this cannot stand in for Bullet's sweep:
    // a turned or mirrored terrain, a sphere that starts touching, inside or
    // under the ground (or beside the terrain's edge below its top), a
    // footprint wider than kMaxCells.
    static bool SphereDown(const TerrainCollider& terrain, const btVector3& centre, btScalar radius,
                           btScalar length, Touches& out);
};

}  // namespace kestrow
