#pragma once
// A building piece in item form. Used from the hotbar it places its structure
// template `previewDistance` metres ahead of the head along the aim, snapped to
// its grid and turned by the player's chosen rotation; the server recomputes
// the same pose from its own head position, so the client only picks a
// direction. A spot is buildable when the slightly shrunk bounds touch nothing,
// the slightly grown bounds touch something (no floating pieces) and nothing
// stands between the head and the spot (no building through walls).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "items/CustomRotation.h"
#include "items/UsableItem.h"
#include "platform/physics/Bounds.h"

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

    // Structures are placed from the hotbar only.
    Usability CanUseInventory(Player& player, int32_t inventoryIndex) const override;
    void UseInventory(Player& player, int32_t inventoryIndex) const override {}
    Usability CanUseHotbar(Player& player, int32_t hotbarIndex,
                           const Vector3& lookAt) const override;
    // Server: spawns the structure and takes one piece from the slot.
    void UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const override;

    // The three placement tests, against colliders in `raycastLayers` outside
    // `ignore` (the builder's own body).
    bool CanBuildThere(World& world, const Vector3& headPosition, const Bounds& bounds,
                       int32_t raycastLayers, const Transform* ignore = nullptr) const;

    // World bounds of the template's first renderer with its root at that pose;
    // none when the template is unknown or draws nothing.
    std::optional<Bounds> BoundsAt(World& world, const Vector3& position,
                                   const Quaternion& rotation) const;
    // World bounds of the first renderer of a live object (the preview).
    static std::optional<Bounds> RendererBounds(const GameObject& object);

    void Load(const nlohmann::json& json) override;
    void OnValidate() override;

  private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    std::optional<Pose> PlacementPose(Player& player, const Vector3& lookAt) const;
};

}  // namespace kestrow
