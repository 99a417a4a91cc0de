#pragma once
// A building piece in item form. Used from the hotbar it places its structure
// template where the aim meets the ground or a placed piece within
// `buildRange` (StructurePlacement), snapped to its grid or to the piece it
// fits onto and turned by the player's chosen rotation; the server recomputes
// the same pose from its own head position, so the client only picks a
// direction. A spot is buildable when the slightly shrunk bounds touch nothing,
// the slightly grown bounds touch something (no floating pieces) and nothing
// stands between the head and the spot (no building through walls).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "items/CustomRotation.h"
#include "platform/physics/Bounds.h"
#include "player/kinds/UsableItem.h"

namespace kestrow {

class GameObject;
class Transform;
class World;

class StructureItem : public UsableItem {
  public:
    std::string structurePrefab;  // template name, also the name the structure is saved under
    float previewDistance = 2;
    int32_t gridResolution = 1;  // cells per metre
    std::vector<CustomRotation> availableRotations{CustomRotation{}};
    float buildToleranceCollision = 0.1f;
    float buildToleranceAir = 0.1f;
    float buildRange = 8;  // metres along the aim from the head
    // What the piece snaps onto: "floor" beside a floor, "wall" and "doorway" on
    // a floor's edge or on top of one another, "door" into a doorway, "stairs"
    // against a floor's side; empty: the grid only.
    std::string snapRole;
    // The piece may sink into the terrain (a slab on uneven ground) rather than
    // stand on its highest point.
    bool sinksIntoTerrain = false;
    // The steepest ground, across the footprint, that the piece is placed on.
    float maxSlopeAngle = 15;

    // Structures are placed from the hotbar only.
    Usability CanUseInventory(Player& player, int32_t inventoryIndex) const override;
    void UseInventory(Player& player, int32_t inventoryIndex) const override {}
    Usability CanUseHotbar(Player& player, int32_t hotbarIndex,
                           const Vector3& lookAt) const override;
    // Server: spawns the structure and takes one piece from the slot.
    void UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const override;

    // The three placement tests, against colliders in `raycastLayers`; the
    // line from the head passes through `ignore` (the builder's own body), the
    // two boxes do not.
    bool CanBuildThere(World& world, const Vector3& headPosition, const Bounds& bounds,
                       int32_t raycastLayers, const Transform* ignore = nullptr) const;

    // World bounds of the template's first renderer with its root at that pose;
    // none when the template is unknown or draws nothing.
    std::optional<Bounds> BoundsAt(World& world, const Vector3& position,
                                   const Quaternion& rotation) const;
    // World bounds of the first renderer of a live object (the preview).
    static std::optional<Bounds> RendererBounds(const GameObject& object);
    // The building piece whose structure template has that name, or null.
    static const StructureItem* ForPrefab(const std::string& prefab);

    void Load(const nlohmann::json& json) override;
    void OnValidate() override;
};

}  // namespace kestrow
