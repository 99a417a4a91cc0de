#pragma once
// Our kinematic capsule for players: Move(displacement) collides and slides
// along walls with Bullet sweeps, climbs steps up to `stepOffset`, stays on
// ground it walks down onto, treats ground steeper than `slopeLimit` as a
// wall and slides down it by itself. The owner's simulation and every replay
// of its moves (the server's copy of a remote player, the other clients) run
// the same code, so a replay ends where the owner did.
//
// The capsule always stands upright with its feet at the bottom; `center` is
// its middle relative to the pivot (by default the feet are the pivot).
// Collides with the layers that its object's layer collides with, never with
// triggers or with colliders of its own object tree.
#include <cstdint>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/QueryFilter.h"
#include "platform/physics/RaycastHit.h"

namespace kestrow {

enum class SlidingState { None, Starting, Sliding, Stopping };

class CharacterController : public CapsuleCollider {
  public:
    enum Flags { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };

    CharacterController();

    // Template fields (radius, height and center come from CapsuleCollider).
    float slopeLimit = 45;    // degrees
    float stepOffset = 0.3f;  // metres
    float skinWidth = 0.02f;  // gap kept from every surface
    float maxSlideSpeed = 10;

    // Moves by `motion` metres; returns which sides touched (Flags). Velocity is
    // the actual displacement over the step length (the fixed step by default).
    int Move(const Vector3& motion, float dt = 0);
    bool isGrounded() const { return grounded_; }
    Vector3 velocity() const { return velocity_; }
    SlidingState slidingState() const { return sliding_; }
    // Starting or sliding: the ground is too steep to stand, let alone jump from.
    bool isSliding() const;
    Vector3 groundNormal() const { return groundNormal_; }
    // The height the capsule had when it woke.
    float defaultHeight() const { return defaultHeight_; }
    // Resizes keeping the feet where they are. Refuses, changing nothing, when
    // the taller capsule would sink into geometry (no room to stand up).
    // Grounded is left as it was. Heights below 2 * radius make a ball.
    bool TrySetHeight(float newHeight);
    bool movable() const override { return true; }

    // Leaves out the sweeps whose answer is already known: the step lift on
    // ground where the move meets nothing, and a ground probe right after a
    // move that already swept that ground. Off only to measure the saving.
    bool thriftySweeps = true;
    // Moves on worker threads: between Begin and End (both on the main thread)
    // Move only reads the physics world and changes this object's transform;
    // End hands the pose to Bullet. A warp is taken in at Begin.
    void BeginDeferredMoves();
    void EndDeferredMoves();
    // Capsule sweeps this controller has made, for benchmarks.
    uint64_t sweepCount() const { return sweeps_; }

  protected:
    void Awake() override;
    void ConfigureObject(btCollisionObject& object) const override;

  private:
    // The last sweep straight down: what lies below `from` within `length`.
    struct GroundSweep {
        bool valid = false;
        Vector3 from{0, 0, 0};
        float length = 0;
        bool found = false;
        RaycastHit hit;
        uint64_t frame = 0;
        double time = 0;
    };

    QueryFilter SweepFilter() const;
    bool Sweep(const Vector3& from, const Vector3& to, RaycastHit& hit) const;
    // The box a sweep between two centres passes through, and the capsule's lowest point.
    Bounds SweptArea(const Vector3& from, const Vector3& to) const;
    float Bottom(const Vector3& capsule) const;
    float SweepUp(Vector3& capsule, float distance, int& flags) const;
    void SlideSides(Vector3& capsule, Vector3 motion, int& flags) const;
    bool SweepDown(const Vector3& capsule, float reach, RaycastHit& hit);
    bool RemembersBelow(const Vector3& capsule, float reach) const;
    float SettleDown(Vector3& capsule, float down, float snap, bool stickToSteep, int& flags);
    bool TryFlatPart(Vector3& capsule, const Vector3& wanted, int& flags);
    void MovePart(Vector3& capsule, const Vector3& wanted, int& flags);
    Vector3 SurfaceNormal(const RaycastHit& hit) const;
    bool Walkable(const Vector3& normal) const;
    Vector3 SlideMotion(float dt);
    void TakeInWarp();
    void UpdateSliding(const Vector3& motion);
    float EffectiveHeight(float h) const { return std::max(h, 2 * radius); }

    bool grounded_ = false;
    Vector3 velocity_{0, 0, 0};
    Vector3 groundNormal_{0, 1, 0};
    Vector3 groundPoint_{0, 0, 0};
    bool onHeightfield_ = false;
    bool deferring_ = false;
    SlidingState sliding_ = SlidingState::None;
    float slideSpeed_ = 0;
    float defaultHeight_ = 2;
    GroundSweep below_;
    mutable uint64_t sweeps_ = 0;
};

}  // namespace kestrow
