/*
 * Places building pieces in the world and works out the space they take up. CanUseHotbar and
 * UseHotbar both ask the player's construction component where the piece goes; the use then
 * instantiates it, spawns it and, last of all, takes one item from the stack. Bounds come from two
 * sources: BoundsAt reads the template's data for a piece that does not exist yet, and
 * RendererBounds reads a live object. Both use the first MeshShape found and the same corner
 * calculation, so that the two can be compared.
 */
#include "player/kinds/StructureItem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/JsonField.h"
#include "core/KindRegistry.h"
#include "items/ItemRegistry.h"
#include "platform/engine/FieldParser.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshShape.h"
#include "player/Player.h"
#include "player/PlayerConstruction.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/kinds/StructurePlacement.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableItem, StructureItem);

namespace {

// The axis-aligned box around a renderer's box (centre, full size in its own
// space) once `toWorld` has placed it.
Bounds BoxBounds(const glm::mat4& toWorld, const Vector3& center, const Vector3& size) {
    const Vector3 half = size * 0.5f;
    Bounds bounds;
    bool first = true;
    // The three low bits of `corner` choose the sign on x, y and z. For a size of (2, 4, 6),
    // corner 5 (binary 101) lies at (1, -2, 3) from the centre. All eight are needed because after
    // a rotation any of them may be the outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 local =
            center + Vector3((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                             (corner & 4) ? half.z : -half.z);
        const Vector3 p = Vector3(toWorld * glm::vec4(local, 1));
        // The first point seeds the box; otherwise the starting value of `bounds` would be
        // included in the result.
        if (first) bounds = {p, p};
        bounds.Encapsulate({p, p});
        first = false;
    }
    return bounds;
}

// An object's placement relative to its parent, with the identity for each part that is absent.
// The product applies scale first, then rotation, then translation, so the position is not itself
// scaled or rotated. Quaternion takes w first, which makes (1, 0, 0, 0) no rotation.
glm::mat4 LocalMatrix(const nlohmann::json& object) {
    std::string error;
    Vector3 position{0, 0, 0};
    Quaternion rotation(1, 0, 0, 0);
    Vector3 scale{1, 1, 1};
    if (object.contains("position"))
        FieldParser<Vector3>::Parse(object["position"], position, error);
    if (object.contains("rotation"))
        FieldParser<Quaternion>::Parse(object["rotation"], rotation, error);
    if (object.contains("scale")) FieldParser<Vector3>::Parse(object["scale"], scale, error);
    return glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1), scale);
}

// The first MeshShape of a template, searching the object's own components
// before its children, depth first, as GetComponentsInChildren would.
std::optional<Bounds> FirstShapeBounds(const nlohmann::json& object, const glm::mat4& toWorld) {
    // `toWorld` must already include this object's own placement. The first MeshShape ends the
    // search, and its size defaults to 1 on each axis and its centre to the origin.
    if (object.contains("components") && object["components"].is_array())
        for (const nlohmann::json& component : object["components"]) {
            if (!component.is_object() || component.value("type", std::string()) != "MeshShape")
                continue;
            std::string error;
            Vector3 size{1, 1, 1};
            Vector3 center{0, 0, 0};
            if (component.contains("size"))
                FieldParser<Vector3>::Parse(component["size"], size, error);
            if (component.contains("center"))
                FieldParser<Vector3>::Parse(component["center"], center, error);
            return BoxBounds(toWorld, center, size);
        }
    // Each child's matrix is multiplied onto its parent's, so nested offsets add up. A branch
    // without a shape gives nothing and the search moves on to the next child.
    if (object.contains("children") && object["children"].is_array())
        for (const nlohmann::json& child : object["children"])
            if (child.is_object())
                if (auto bounds = FirstShapeBounds(child, toWorld * LocalMatrix(child)))
                    return bounds;
    return std::nullopt;
}

}  // namespace

// Placing a piece needs an aim point, which a use from the inventory does not supply.
Usability StructureItem::CanUseInventory(Player&, int32_t) const {
    return Usability::Never;
}

Usability StructureItem::CanUseHotbar(Player& player, int32_t hotbarIndex,
                                      const Vector3& lookAt) const {
    const Usability base = UsableItem::CanUseHotbar(player, hotbarIndex, lookAt);
    if (base != Usability::Usable) return base;
    // A place that is refused is reported as Empty, the same answer as for a player without a
    // construction component.
    if (!player.construction) return Usability::Empty;
    return player.construction->Place(*this, lookAt).ok() ? Usability::Usable : Usability::Empty;
}

void StructureItem::UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const {
    UsableItem::UseHotbar(player, hotbarIndex, lookAt);
    World& world = player.world();
    NetworkServer* server = NetworkServer::Active(world, "StructureItem.UseHotbar");
    if (!server || !player.hotbar || !player.construction) return;
    // The placement is worked out again because the earlier check keeps no result. Every early
    // return from here on leaves the stack as it was, so a piece that fails to appear costs no
    // item.
    const StructurePlacement::Result placement = player.construction->Place(*this, lookAt);
    if (!placement.hasPose) return;
    GameObject* object = world.Instantiate(structurePrefab, placement.position, placement.rotation);
    if (!object) {
        world.log().Warning(name() + ": structure " + structurePrefab + " could not be placed");
        return;
    }
    object->SetName(structurePrefab);
    // An object that could not be spawned is destroyed, or it would remain in this world without
    // being networked.
    if (!server->Spawn(*object)) {
        world.Destroy(object);
        world.log().Warning(name() + ": structure " + structurePrefab + " could not be spawned");
        return;
    }
    SyncListItemSlot& slots = player.hotbar->slots;
    if (hotbarIndex < 0 || hotbarIndex >= slots.size()) return;
    ItemSlot slot = slots[hotbarIndex];
    slot.DecreaseAmount(1);
    slots.Set(hotbarIndex, slot);
}

bool StructureItem::CanBuildThere(World& world, const Vector3& headPosition, const Bounds& bounds,
                                  int32_t raycastLayers, const Transform* ignore) const {
    return StructurePlacement::Check(world, *this, headPosition, bounds, raycastLayers, ignore) ==
           StructurePlacement::Refusal::None;
}

// Predicts the box without creating an object. The given position and rotation stand in for those
// of the template's root, and only the root's scale is read from the data; the children keep their
// full local placement. The result is empty for an unknown template or one without a MeshShape.
std::optional<Bounds> StructureItem::BoundsAt(World& world, const Vector3& position,
                                              const Quaternion& rotation) const {
    const nlohmann::json* definition = world.templates().Find(structurePrefab);
    if (!definition || !definition->is_object()) return std::nullopt;
    glm::mat4 toWorld = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
    if (definition->contains("scale")) {
        std::string error;
        Vector3 scale{1, 1, 1};
        FieldParser<Vector3>::Parse((*definition)["scale"], scale, error);
        toWorld = toWorld * glm::scale(glm::mat4(1), scale);
    }
    return FirstShapeBounds(*definition, toWorld);
}

std::optional<Bounds> StructureItem::RendererBounds(const GameObject& object) {
    std::vector<MeshShape*> shapes = object.GetComponentsInChildren<MeshShape>();
    if (shapes.empty()) return std::nullopt;
    const MeshShape& shape = *shapes.front();
    return BoxBounds(shape.transform().localToWorldMatrix(), shape.center, shape.size);
}

// Walks the item dictionary on each call and returns the first match, so if two items share a
// prefab, the dictionary's order decides between them.
const StructureItem* StructureItem::ForPrefab(const std::string& prefab) {
    for (const auto& [hash, item] : ScriptableItem::dict().entries())
        if (const auto* piece = dynamic_cast<const StructureItem*>(item))
            if (piece->structurePrefab == prefab) return piece;
    return nullptr;
}

void StructureItem::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    JsonField::Read(json, "structurePrefab", structurePrefab);
    JsonField::Read(json, "previewDistance", previewDistance);
    JsonField::Read(json, "gridResolution", gridResolution);
    JsonField::Read(json, "availableRotations", availableRotations);
    JsonField::Read(json, "buildToleranceCollision", buildToleranceCollision);
    JsonField::Read(json, "buildToleranceAir", buildToleranceAir);
    JsonField::Read(json, "buildRange", buildRange);
    JsonField::Read(json, "snapRole", snapRole);
    JsonField::Read(json, "sinksIntoTerrain", sinksIntoTerrain);
    JsonField::Read(json, "maxSlopeAngle", maxSlopeAngle);
}

void StructureItem::OnValidate() {
    UsableItem::OnValidate();
    // After validation the list holds at least one rotation, even when the data gives none.
    if (availableRotations.empty()) availableRotations.push_back(CustomRotation{});
    // The grid step is 1 / resolution: zero or less has no grid at all.
    if (gridResolution < 1) {
        // The warning comes before the reset so that it shows the rejected value.
        Logger::Process().Warning(name() + " gridResolution " + std::to_string(gridResolution) +
                                  " was reset to 1 because it must be at least 1.");
        gridResolution = 1;
    }
}

}  // namespace kestrow
