#pragma once
// Building with the selected structure item: the local player sees a tinted,
// inert copy of the piece where it would land (cyan when it can be built
// there, red when not) and turns it with the "razvertka" button. The chosen
// rotation index is replicated so the server places the piece exactly as the
// preview showed it; the placement itself is the item's use (StructureItem).
//
// Sides: the preview and the button run for the local player; the rotation
// command on the server; the placement maths everywhere, since client and
// server must agree on it.
#include <cstdint>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/WeakRef.h"
#include "platform/input/KeyCode.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/SyncVar.h"
#include "player/kinds/StructurePlacement.h"

namespace kestrow {

class GameObject;
class PlayerHotbar;
class PlayerLook;
class StructureItem;

class PlayerConstruction : public NetworkBehaviourNonAlloc {
    using Self = PlayerConstruction;

  public:
    PlayerHotbar* hotbar = nullptr;
    PlayerLook* look = nullptr;
    // Shown by the HUD's hint; the turn itself comes from the "razvertka" button.
    KeyCode rotationKey = KeyCode::R;
    glm::vec4 canBuildColor{0, 1, 1, 1};
    glm::vec4 cantBuildColor{1, 0, 0, 1};
    WeakRef<GameObject> preview;
    // Index into the current structure's rotations (dirty bit 0x1); any
    // non-negative value is usable, taken modulo the rotation count.
    SyncVar<int32_t> rotationIndex{this};

    // The structure item in the selected hotbar slot, else null.
    const StructureItem* GetCurrentStructure() const;

    // value × resolution to the nearest integer, exact halves to the even one,
    // divided by resolution.
    static float RoundToGrid(float value, int32_t resolution);
    // The point `previewDistance` ahead of the head, snapped to the grid, plus
    // the offset of the current rotation: where a piece goes when the aim
    // meets nothing.
    Vector3 CalculatePreviewPosition(const StructureItem& structure, const Vector3& headPosition,
                                     const Vector3& lookDirection);
    Quaternion CalculatePreviewRotation(const StructureItem& structure);
    // The current rotation's index for `structure` (kept back in the field on the server).
    int32_t CurrentRotation(const StructureItem& structure);

    // Where `structure` goes for an aim at `lookAt` from this player's head with
    // its current rotation, and whether it may go there. The preview asks it
    // with the local aim point, the server with the one the use command brings.
    StructurePlacement::Result Place(const StructureItem& structure, const Vector3& lookAt);
    // The local player's last preview placement (the HUD says why it is red).
    const StructurePlacement::Result& previewPlacement() const { return previewPlacement_; }

    // Server: a negative index is ignored.
    void SetRotationIndex(int32_t index);
    Command<&Self::SetRotationIndex> CmdSetRotationIndex{this, "CmdSetRotationIndex"};

    // Client, local player: the rotation the button asks for next.
    void RequestNextRotation();

    void Update() override;
    void OnDestroy() override;

  private:
    void UpdatePreview(const StructureItem& structure);
    GameObject* CreatePreview(const StructureItem& structure);
    void DestroyPreview();

    StructurePlacement::Result previewPlacement_;
};

}  // namespace kestrow
