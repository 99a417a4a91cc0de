/*
 * Shows the local player where the selected structure would land and lets them turn it. Each frame
 * Update finds the selected structure, keeps one preview object matching it, and has UpdatePreview
 * pose and tint that object from what Place returns. A button press only sends a command; the turn
 * becomes visible when the replicated rotationIndex comes back. Every reader of that index goes
 * through CurrentRotation, which fits it to the structure at hand. The preview and
 * previewPlacement_ belong together and are cleared together.
 */
#include "player/PlayerConstruction.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/MeshShape.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/kinds/StructureItem.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerConstruction) {
    type.Base<NetworkBehaviour>();
    type.Ref("hotbar", &PlayerConstruction::hotbar);
    type.Ref("look", &PlayerConstruction::look);
    type.Field("rotationKey", &PlayerConstruction::rotationKey);
    type.Field("canBuildColor", &PlayerConstruction::canBuildColor);
    type.Field("cantBuildColor", &PlayerConstruction::cantBuildColor);
}

namespace {

// The template reduced to what is drawn: its renderers and the poses of the
// objects that carry them. The preview must not act (no structure registers,
// no health, no network object) and must not block anything (no colliders).
nlohmann::json InertCopy(const nlohmann::json& object) {
    nlohmann::json copy = nlohmann::json::object();
    // Keys are copied by a fixed list, so anything else a template object holds stays out of the
    // preview unless it is added here.
    for (const char* key : {"name", "position", "rotation", "scale", "active"})
        if (object.contains(key)) copy[key] = object[key];
    nlohmann::json components = nlohmann::json::array();
    if (object.contains("components") && object["components"].is_array())
        for (const nlohmann::json& component : object["components"])
            if (component.is_object() && component.value("type", std::string()) == "MeshShape")
                components.push_back(component);
    copy["components"] = components;
    if (object.contains("children") && object["children"].is_array()) {
        nlohmann::json children = nlohmann::json::array();
        // A child without a renderer is kept as well, because objects further down may carry one.
        for (const nlohmann::json& child : object["children"])
            if (child.is_object()) children.push_back(InertCopy(child));
        copy["children"] = children;
    }
    return copy;
}

int32_t Wrap(int32_t index, size_t count) {
    const auto n = static_cast<int32_t>(count);
    // The % operator keeps the sign of its left side, hence the second round: for count 4, index
    // -1 gives -1, then 3, and index 5 gives 1. A count of 0 also gives 0, so callers must check
    // for an empty list before indexing.
    return n <= 0 ? 0 : ((index % n) + n) % n;
}

}  // namespace

const StructureItem* PlayerConstruction::GetCurrentStructure() const {
    if (!hotbar) return nullptr;
    // The cast yields null for any other kind of item, and for no item at all.
    return dynamic_cast<const StructureItem*>(hotbar->GetCurrentUsableItemOrHands());
}

float PlayerConstruction::RoundToGrid(float value, int32_t resolution) {
    // Keeps the division below away from zero; the coarsest grid is whole units.
    if (resolution < 1) resolution = 1;
    // nearbyint rounds in the default mode, to nearest with ties to even, so
    // 2.5 becomes 2 and 3.5 becomes 4 on every peer alike.
    const double scaled = static_cast<double>(value) * resolution;
    // For example, 1.3 at resolution 4 scales to 5.2, rounds to 5 and gives 1.25.
    return static_cast<float>(std::nearbyint(scaled) / resolution);
}

int32_t PlayerConstruction::CurrentRotation(const StructureItem& structure) {
    const int32_t index = Wrap(rotationIndex, structure.availableRotations.size());
    // Only the server may write the replicated field; its clients get it back.
    if (isServer() && index != rotationIndex) rotationIndex = index;
    return index;
}

Vector3 PlayerConstruction::CalculatePreviewPosition(const StructureItem& structure,
                                                     const Vector3& headPosition,
                                                     const Vector3& lookDirection) {
    // The distance holds only if lookDirection has length 1.
    Vector3 p = headPosition + lookDirection * structure.previewDistance;
    p = {RoundToGrid(p.x, structure.gridResolution), RoundToGrid(p.y, structure.gridResolution),
         RoundToGrid(p.z, structure.gridResolution)};
    if (structure.availableRotations.empty()) return p;
    // The offset is added after snapping and is not rounded itself: 1.3 at resolution 2 snaps to
    // 1.5, and an offset of 0.25 puts the piece at 1.75.
    return p + structure.availableRotations[CurrentRotation(structure)].positionOffset;
}

Quaternion PlayerConstruction::CalculatePreviewRotation(const StructureItem& structure) {
    if (structure.availableRotations.empty()) return Quaternion(1, 0, 0, 0);
    return math::Euler(structure.availableRotations[CurrentRotation(structure)].rotation);
}

StructurePlacement::Result PlayerConstruction::Place(const StructureItem& structure,
                                                     const Vector3& lookAt) {
    StructurePlacement::Input input;
    // Without a look component the aim starts at the object's own position and uses the default
    // layers, so Place still gives an answer.
    input.headPosition = look ? look->headPosition() : transform().position();
    input.lookAt = lookAt;
    input.rotationIndex = CurrentRotation(structure);
    input.raycastLayers = look ? look->raycastLayers : LayerMask::kDefaultRaycastLayers;
    input.builder = &gameObject();
    return StructurePlacement::Find(world(), structure, input);
}

void PlayerConstruction::SetRotationIndex(int32_t index) {
    if (index < 0) return;
    // There is no upper bound here because the rotation count depends on the selected structure;
    // CurrentRotation wraps the value when it is used.
    rotationIndex = index;
}

void PlayerConstruction::RequestNextRotation() {
    const StructureItem* structure = GetCurrentStructure();
    if (!structure || structure->availableRotations.empty()) return;
    // Wraps from the last to the first, 3 to 0 with four rotations. The local field is left alone,
    // so two presses before the server's answer ask for the same index.
    CmdSetRotationIndex(Wrap(rotationIndex + 1, structure->availableRotations.size()));
}

void PlayerConstruction::Update() {
    // UpdatePreview uses look without a check and relies on this return.
    if (!isLocalPlayer() || !look) return;
    const StructureItem* structure = GetCurrentStructure();
    if (!structure) {
        DestroyPreview();
        return;
    }
    // The preview's name records which prefab it was made from. After a switch it is destroyed
    // here and UpdatePreview builds the new one in the same frame.
    if (GameObject* shown = preview.get(); shown && shown->name() != structure->structurePrefab)
        DestroyPreview();
    InputService* in = world().service<InputService>();
    if (in && in->GetButtonDown("razvertka") && !in->AnyInputActive()) RequestNextRotation();
    UpdatePreview(*structure);
}

void PlayerConstruction::UpdatePreview(const StructureItem& structure) {
    GameObject* shown = preview.get();
    if (!shown) shown = CreatePreview(structure);
    if (!shown) return;
    previewPlacement_ = Place(structure, look->lookPositionRaycasted());
    // Without a pose the preview is hidden rather than destroyed, so it can return in a later
    // frame without being rebuilt.
    shown->SetActive(previewPlacement_.hasPose);
    if (!previewPlacement_.hasPose) return;
    shown->transform().SetPosition(previewPlacement_.position);
    shown->transform().SetRotation(previewPlacement_.rotation);
    const bool ok = previewPlacement_.ok();
    // Set every frame, since the verdict can change while the pose stays the same.
    for (MeshShape* shape : shown->GetComponentsInChildren<MeshShape>(true))
        shape->color = ok ? canBuildColor : cantBuildColor;
}

GameObject* PlayerConstruction::CreatePreview(const StructureItem& structure) {
    const nlohmann::json* definition = world().templates().Find(structure.structurePrefab);
    if (!definition || !definition->is_object()) return nullptr;
    GameObject* made = world().InstantiateDefinition(InertCopy(*definition));
    if (!made) return nullptr;
    // The copy brings the template's own name, which may differ; without this name Update would
    // destroy and rebuild the preview each frame.
    made->SetName(structure.structurePrefab);
    preview = made;
    return made;
}

void PlayerConstruction::DestroyPreview() {
    if (GameObject* shown = preview.get()) world().Destroy(shown);
    preview.Reset();
    // Clears the verdict too, so previewPlacement() does not go on reporting on a piece that is no
    // longer shown.
    previewPlacement_ = {};
}

void PlayerConstruction::OnDestroy() {
    // The preview is instantiated in the world without being attached to the player here, so it
    // has to be removed explicitly.
    DestroyPreview();
}

}  // namespace kestrow
