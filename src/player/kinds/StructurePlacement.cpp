#include "player/kinds/StructurePlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"
#include "player/PlayerConstruction.h"
#include "player/kinds/StructureItem.h"

namespace kestrow {

namespace {

using Refusal = StructurePlacement::Refusal;
using Result = StructurePlacement::Result;
using Input = StructurePlacement::Input;

// Bodies block a piece but never carry one.
constexpr int32_t kBodies = (1 << LayerMask::kPlayer) | (1 << LayerMask::kMonster);
// Ground probes start this far above the aim point and reach this far.
constexpr float kProbeAbove = 1.5f;
constexpr float kProbeReach = 4.0f;
constexpr const char* kStructureTag = "Structure";
// How far a piece aimed at the builder's feet moves out along the aim.
constexpr float kStepAwayReach = 1.5f;
// How far a placed piece may lie from a free spot and still take the piece.
constexpr float kSnapReach = 0.6f;

struct Pose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    bool onGround = false;  // its height comes from the ground under it
    float referenceHeight = 0;
    const Transform* restsOn = nullptr;  // the placed piece it snapped to
};

struct Ground {
    bool found = false;
    bool steep = false;
    float height = 0;
};

bool Within(const Transform& t, const Transform& root) {
    for (const Transform* at = &t; at; at = at->parent())
        if (at == &root) return true;
    return false;
}

bool IsWallRole(const std::string& role) {
    return role == "wall" || role == "doorway";
}

float Sign(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

const GameObject& RootOf(const Collider& collider) {
    return collider.transform().root().gameObject();
}

// The placed piece a collider belongs to, with the item kind that made it.
// Placed pieces carry the structure tag on every peer.
const StructureItem* PlacedKind(const Collider& collider, const Transform** root) {
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        if (t->gameObject().tag() != kStructureTag) continue;
        *root = t;
        return StructureItem::ForPrefab(t->gameObject().name());
    }
    return nullptr;
}

Bounds LocalBox(World& world, const StructureItem& kind) {
    return kind.BoundsAt(world, {0, 0, 0}, Quaternion(1, 0, 0, 0)).value_or(Bounds{});
}

// Which side of the target's box the point is nearest: the outward normal in
// the target's own space, along x or z.
Vector3 NearestSide(const Bounds& box, const Vector3& local) {
    const Vector3 c = box.center();
    const Vector3 e = box.extents();
    const float dx = e.x - std::abs(local.x - c.x);
    const float dz = e.z - std::abs(local.z - c.z);
    if (dz <= dx) return {0, 0, Sign(local.z - c.z)};
    return {Sign(local.x - c.x), 0, 0};
}

// The pose `piece` takes on or against the placed `target` (made by
// `targetKind`) for an aim at `aim`; none when the kinds do not fit together.
std::optional<Pose> SnapTo(World& world, const StructureItem& piece, const Transform& target,
                           const StructureItem& targetKind, const Vector3& aim) {
    const std::string& role = piece.snapRole;
    const std::string& onto = targetKind.snapRole;
    const Quaternion turn = target.rotation();
    const Vector3 origin = target.position();
    const Bounds box = LocalBox(world, targetKind);
    const Vector3 local = glm::inverse(turn) * (aim - origin);
    const Vector3 side = NearestSide(box, local);
    const Vector3 c = box.center();
    const Vector3 e = box.extents();
    const Vector3 edge{c.x + side.x * e.x, 0, c.z + side.z * e.z};
    Pose pose;
    if (role == "floor" && onto == "floor") {
        const Bounds mine = LocalBox(world, piece);
        const Vector3 reach{e.x + mine.extents().x, 0, e.z + mine.extents().z};
        pose.position = origin + turn * Vector3(c.x + side.x * reach.x, 0, c.z + side.z * reach.z);
        pose.rotation = turn;
    } else if (IsWallRole(role) && onto == "floor") {
        pose.position = origin + turn * Vector3(edge.x, box.max.y, edge.z);
        pose.rotation = turn * math::Euler(0, side.x != 0 ? 90.0f : 0.0f, 0);
    } else if (IsWallRole(role) && IsWallRole(onto)) {
        pose.position = origin + turn * Vector3(0, box.max.y, 0);
        pose.rotation = turn;
    } else if (role == "door" && onto == "doorway") {
        pose.position = origin;
        pose.rotation = turn;
    } else if (role == "stairs" && onto == "floor") {
        // The high end against the edge, rising towards the floor.
        const float run = LocalBox(world, piece).max.z;
        const float yaw = side.z > 0 ? 180.0f : side.z < 0 ? 0.0f : side.x > 0 ? 270.0f : 90.0f;
        pose.position = origin + turn * (edge + side * run);
        pose.rotation = turn * math::Euler(0, yaw, 0);
        pose.onGround = true;
        pose.referenceHeight = origin.y + box.min.y;
    } else {
        return std::nullopt;
    }
    pose.restsOn = &target;
    return pose;
}

QueryFilter Filter(int32_t layers, const GameObject* ignore = nullptr) {
    QueryFilter filter;
    filter.layerMask = layers;
    filter.ignoreHierarchy = ignore ? &ignore->transform() : nullptr;
    return filter;
}

// The ground under the box's footprint, probed on a 3 x 3 grid. A piece that
// sinks into the terrain goes down to its lowest point there, but never into
// anything else (a rock, a placed piece) under it.
Ground GroundUnder(World& world, const StructureItem& piece, const Bounds& box, float reference,
                   const Input& input) {
    const PhysicsWorld& physics = PhysicsWorld::Of(world);
    const QueryFilter filter = Filter(input.raycastLayers & ~kBodies, input.builder);
    const Vector3 inset{std::min(0.05f, box.extents().x), 0, std::min(0.05f, box.extents().z)};
    const Vector3 low = box.min + inset, high = box.max - inset;
    const float none = -std::numeric_limits<float>::infinity();
    float lowest = -none, highest = none, lowestTerrain = -none, highestOther = none;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            const Vector3 from{low.x + (high.x - low.x) * 0.5f * static_cast<float>(i),
                               reference + kProbeAbove,
                               low.z + (high.z - low.z) * 0.5f * static_cast<float>(k)};
            RaycastHit hit;
            if (!physics.Raycast(from, {0, -1, 0}, hit, kProbeReach, filter)) continue;
            const float y = hit.point.y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            if (dynamic_cast<const TerrainCollider*>(hit.collider))
                lowestTerrain = std::min(lowestTerrain, y);
            else
                highestOther = std::max(highestOther, y);
        }
    Ground ground;
    if (highest == none) return ground;
    ground.found = true;
    ground.height = highest;
    if (piece.sinksIntoTerrain && lowestTerrain != -none)
        ground.height = std::max(lowestTerrain, highestOther);
    const float span = std::max(box.size().x, box.size().z);
    ground.steep = highest - lowest > span * std::tan(piece.maxSlopeAngle * math::kDeg2Rad);
    return ground;
}

// The snap onto the nearest placed piece that takes this kind, within reach
// of a free pose's box.
std::optional<Pose> SnapNearby(World& world, const StructureItem& piece, const Bounds& box) {
    const PhysicsWorld& physics = PhysicsWorld::Of(world);
    const Vector3 grown = box.extents() + Vector3(kSnapReach);
    std::optional<Pose> best;
    float bestDistance = 0;
    for (Collider* found : physics.OverlapBox(box.center(), grown, Quaternion(1, 0, 0, 0),
                                              Filter(1 << LayerMask::kStructure))) {
        const Transform* root = nullptr;
        const StructureItem* kind = PlacedKind(*found, &root);
        if (!kind) continue;
        std::optional<Pose> pose = SnapTo(world, piece, *root, *kind, box.center());
        if (!pose) continue;
        const Vector3 apart = pose->position - box.center();
        const float distance = apart.x * apart.x + apart.z * apart.z;
        if (!best || distance < bestDistance) best = pose, bestDistance = distance;
    }
    return best;
}

// Ray hits on boxes come within a few millimetres; whole centimetres keep a
// piece on flat ground at the ground's exact height on every peer.
float ToCentimetres(float value) {
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100) / 100);
}

class Placer {
  public:
    Placer(World& world, const StructureItem& piece, const Input& input)
        : world_(world), piece_(piece), input_(input) {
        const size_t count = piece.availableRotations.size();
        const auto n = static_cast<int32_t>(count);
        if (n > 0)
            rotation_ = piece.availableRotations[size_t(((input.rotationIndex % n) + n) % n)];
    }

    Result Run() {
        const Vector3 toAim = input_.lookAt - input_.headPosition;
        if (!std::isfinite(toAim.x) || !std::isfinite(toAim.y) || !std::isfinite(toAim.z) ||
            glm::length(toAim) < 1e-4f)
            return {};
        // Scaled first, so that a far aim point cannot overflow the length.
        const float largest = std::max({std::abs(toAim.x), std::abs(toAim.y), std::abs(toAim.z)});
        direction_ = glm::normalize(toAim / largest);
        const PhysicsWorld& physics = PhysicsWorld::Of(world_);
        const QueryFilter filter = Filter(input_.raycastLayers, input_.builder);
        RaycastHit hit;
        if (physics.Raycast(input_.headPosition, direction_, hit, piece_.buildRange, filter))
            return AtHit(hit);
        Pose fallback = AheadOfTheHead();
        if (physics.Raycast(input_.headPosition, direction_, hit, PhysicsWorld::kMaxQueryDistance,
                            filter))
            return Refused(fallback, Refusal::TooFar);
        return Checked(fallback, false);
    }

  private:
    Result AtHit(const RaycastHit& hit) {
        const Transform* root = nullptr;
        if (const StructureItem* kind = hit.collider ? PlacedKind(*hit.collider, &root) : nullptr)
            if (std::optional<Pose> pose = SnapTo(world_, piece_, *root, *kind, hit.point))
                return Settled(*pose);
        Pose free;
        const int32_t grid = piece_.gridResolution;
        free.position = {PlayerConstruction::RoundToGrid(hit.point.x, grid), hit.point.y,
                         PlayerConstruction::RoundToGrid(hit.point.z, grid)};
        free.position += Vector3(rotation_.positionOffset.x, 0, rotation_.positionOffset.z);
        free.rotation = math::Euler(rotation_.rotation);
        free.onGround = true;
        free.referenceHeight = hit.point.y;
        StepAwayFromTheBuilder(free);
        if (std::optional<Bounds> box = piece_.BoundsAt(world_, free.position, free.rotation))
            if (std::optional<Pose> snapped = SnapNearby(world_, piece_, *box))
                return Settled(*snapped);
        return Settled(free);
    }

    // A piece aimed at the ground close to the feet would land on the builder:
    // it moves out along the aim, cell by cell, as far as `kStepAwayReach`.
    void StepAwayFromTheBuilder(Pose& pose) const {
        if (!input_.builder) return;
        const std::vector<Collider*> body = input_.builder->GetComponentsInChildren<Collider>();
        Vector3 away{direction_.x, 0, direction_.z};
        if (body.empty() || glm::length(away) < 1e-3f) return;
        away = glm::normalize(away);
        const float cell = 1.0f / static_cast<float>(std::max(piece_.gridResolution, 1));
        const Vector3 start = pose.position;
        for (float moved = 0; moved <= kStepAwayReach; moved += cell) {
            const Vector3 p = start + away * moved;
            pose.position = {PlayerConstruction::RoundToGrid(p.x, piece_.gridResolution), start.y,
                             PlayerConstruction::RoundToGrid(p.z, piece_.gridResolution)};
            std::optional<Bounds> box = piece_.BoundsAt(world_, pose.position, pose.rotation);
            if (!box) return;
            const Bounds shrunk = Bounds::FromCenterExtents(
                box->center(), box->extents() * (1 - piece_.buildToleranceCollision));
            const bool touches = std::any_of(body.begin(), body.end(), [&](const Collider* c) {
                return !c->isTrigger && c->bounds().Intersects(shrunk);
            });
            if (!touches) return;
        }
        pose.position = start;  // too close all the way: the check says so
    }

    // A pose on the ground takes the ground's height under its footprint.
    Result Settled(Pose pose) {
        bool steep = false;
        if (pose.onGround) {
            const float reference = pose.referenceHeight;
            pose.position.y = reference;
            if (std::optional<Bounds> box = piece_.BoundsAt(world_, pose.position, pose.rotation)) {
                const Ground ground = GroundUnder(world_, piece_, *box, reference, input_);
                if (ground.found) pose.position.y = ToCentimetres(ground.height);
                steep = ground.steep;
            }
            pose.position.y += rotation_.positionOffset.y;
        }
        return Checked(pose, steep);
    }

    Pose AheadOfTheHead() const {
        const Vector3 p = input_.headPosition + direction_ * piece_.previewDistance;
        const int32_t grid = piece_.gridResolution;
        Pose pose;
        pose.position = Vector3(PlayerConstruction::RoundToGrid(p.x, grid),
                                PlayerConstruction::RoundToGrid(p.y, grid),
                                PlayerConstruction::RoundToGrid(p.z, grid)) +
                        rotation_.positionOffset;
        pose.rotation = math::Euler(rotation_.rotation);
        return pose;
    }

    Result Refused(const Pose& pose, Refusal refusal) {
        Result result = Posed(pose);
        if (result.hasPose) result.refusal = refusal;
        return result;
    }

    Result Posed(const Pose& pose) {
        Result result;
        std::optional<Bounds> box = piece_.BoundsAt(world_, pose.position, pose.rotation);
        if (!box) return result;
        result.hasPose = true;
        result.position = pose.position;
        result.rotation = pose.rotation;
        result.bounds = *box;
        return result;
    }

    Result Checked(const Pose& pose, bool steep) {
        Result result = Posed(pose);
        if (!result.hasPose) return result;
        if (steep) {
            result.refusal = Refusal::TooSteep;
            return result;
        }
        const Transform* builder = input_.builder ? &input_.builder->transform() : nullptr;
        result.refusal =
            StructurePlacement::Check(world_, piece_, input_.headPosition, result.bounds,
                                      input_.raycastLayers, builder, &result.blocker, pose.restsOn);
        return result;
    }

    World& world_;
    const StructureItem& piece_;
    const Input& input_;
    CustomRotation rotation_;
    Vector3 direction_{0, 0, 1};
};

}  // namespace

StructurePlacement::Result StructurePlacement::Find(World& world, const StructureItem& piece,
                                                    const Input& input) {
    return Placer(world, piece, input).Run();
}

StructurePlacement::Refusal StructurePlacement::Check(World& world, const StructureItem& piece,
                                                      const Vector3& headPosition,
                                                      const Bounds& bounds, int32_t raycastLayers,
                                                      const Transform* builder,
                                                      std::string* blocker,
                                                      const Transform* restingOn) {
    const PhysicsWorld& physics = PhysicsWorld::Of(world);
    const Vector3 center = bounds.center();
    const Vector3 extents = bounds.extents();
    const Quaternion identity(1, 0, 0, 0);
    // Nobody's body is passed over here, the builder's included: a piece never
    // lands on a player.
    for (Collider* found : physics.OverlapBox(center, extents * (1 - piece.buildToleranceCollision),
                                              identity, Filter(raycastLayers))) {
        if (piece.sinksIntoTerrain && dynamic_cast<TerrainCollider*>(found)) continue;
        if (blocker) *blocker = RootOf(*found).name();
        return Refusal::Blocked;
    }
    if (physics
            .OverlapBox(center, extents * (1 + piece.buildToleranceAir), identity,
                        Filter(raycastLayers & ~kBodies))
            .empty())
        return Refusal::NothingToStandOn;
    // A piece sunk into the ground is seen by its top.
    Vector3 seen = center;
    if (piece.sinksIntoTerrain) seen.y = std::max(center.y, bounds.max.y - 0.05f);
    QueryFilter line;
    line.layerMask = raycastLayers;
    line.ignoreHierarchy = builder;
    // The piece it rests on is no wall between the head and the piece: the
    // line goes on behind it (a wall stacked on a wall, seen from below).
    Vector3 from = headPosition;
    for (int pass = 0; pass < 4; ++pass) {
        RaycastHit hit;
        if (!physics.Linecast(from, seen, hit, line)) return Refusal::None;
        if (restingOn && hit.collider && Within(hit.collider->transform(), *restingOn)) {
            from = hit.point + glm::normalize(seen - from) * 0.02f;
            continue;
        }
        if (blocker && hit.collider) *blocker = RootOf(*hit.collider).name();
        return Refusal::Blocked;
    }
    return Refusal::Blocked;
}

std::string StructurePlacement::Describe(const Result& result) {
    switch (result.refusal) {
        case Refusal::None:
            return "";
        case Refusal::NoAim:
            return "Aim at the ground";
        case Refusal::Blocked:
            return result.blocker.empty() ? "Blocked" : "Blocked by " + result.blocker;
        case Refusal::TooSteep:
            return "Too steep";
        case Refusal::TooFar:
            return "Too far";
        case Refusal::NothingToStandOn:
            return "Nothing to stand on";
    }
    return "";
}

}  // namespace kestrow
