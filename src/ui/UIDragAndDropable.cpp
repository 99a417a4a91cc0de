#include "ui/UIDragAndDropable.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/World.h"
#include "player/Player.h"
#include "ui/ItemIcons.h"
#include "ui/UIInventorySlot.h"
#include "ui/UISkin.h"

namespace kestrow {

namespace {

// ImGui's payload only names the source item; what it is lives in DragState.
constexpr const char* kPayloadType = "KestrowSlot";

// Any window on the screen counts, also the HUD's boxes that take no input (the
// vitals, a notice): a release over something drawn is never a drop into the world.
// Tooltips are not: the dragee itself is one, under the pointer.
bool PointerOverDrawnWindow() {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    for (const ImGuiWindow* window : GImGui->Windows) {
        if (!(window->Active || window->WasActive) || window->Hidden) continue;
        if (window->Flags & (ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_ChildWindow)) continue;
        if (window->Rect().Contains(pointer)) return true;
    }
    return false;
}

bool PointerOverAnyWidget() {
    return ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow |
                                  ImGuiHoveredFlags_AllowWhenBlockedByActiveItem |
                                  ImGuiHoveredFlags_AllowWhenBlockedByPopup) ||
           PointerOverDrawnWindow();
}

// The item's icon in a slot frame, the size of a slot, or its name where no icons exist.
void DrawDragee(const World& world, const UIDragAndDropable::Dragee& dragee) {
    if (!ItemIcons::Available(world)) {
        ImGui::TextColored(ImVec4(dragee.color.r, dragee.color.g, dragee.color.b, dragee.color.a),
                           "%s", dragee.image.c_str());
        return;
    }
    const float side = UIInventorySlot::Side();
    const ImVec2 min = ImGui::GetCursorScreenPos(), max{min.x + side, min.y + side};
    ImGui::Dummy(ImVec2(side, side));
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    UISkin::SlotBackground(draw, min, max, UISkin::SlotState::Hovered);
    const float inset = side * 0.06f;
    ItemIcons::Draw(world, draw, {min.x + inset, min.y + inset}, {max.x - inset, max.y - inset},
                    dragee.image, dragee.color);
    UISkin::SlotBorder(draw, min, max, UISkin::SlotState::DropTarget);
}

}  // namespace

// The world's one drag: the source stays known after its release until the
// next drag begins, because the slot it lands on may be drawn after the source
// in the frame of the release.
struct UIDragAndDropable::DragState {
    std::optional<Dragee> source;
    uint32_t sourceId = 0;
    bool dragging = false;
    bool draggedToSlot = false;
    uint64_t shownFrame = 0;
};

std::string UIDragAndDropable::DropMessage(const std::string& sourceTag,
                                           const std::string& targetTag) {
    return "OnDragAndDrop_" + sourceTag + "_" + targetTag;
}

std::string UIDragAndDropable::ClearMessage(const std::string& sourceTag) {
    return "OnDragAndClear_" + sourceTag;
}

void UIDragAndDropable::Handle(World& world) const {
    ImGuiID id = ImGui::GetItemID();
    DragState& state = world.registry<DragState>();
    Drag(world, state, id);
    // Runs before EndDrag, so a release on the source slot itself is marked as landed before its
    // drag ends.
    Drop(world, state, id);
    EndDrag(world, state, id);
}

bool UIDragAndDropable::SlotButton(World& world, const char* label, const Vector2& size) const {
    // The mask lets right and middle presses activate the slot too, so it can be dragged with
    // those buttons.
    bool clicked =
        ImGui::ButtonEx(label, ImVec2(size.x, size.y), ImGuiButtonFlags_MouseButtonMask_);
    Handle(world);
    return clicked;
}

void UIDragAndDropable::Drag(World& world, DragState& state, uint32_t id) const {
    if (!dragable || !ImGui::IsItemActive() ||
        GImGui->ActiveIdMouseButton != static_cast<int>(button))
        return;
    if (!ImGui::BeginDragDropSource()) return;
    if (!state.dragging || state.sourceId != id) {
        state.source = Dragee{tag, index, button, image, color};
        state.sourceId = id;
        state.dragging = true;
        state.draggedToSlot = false;
    }
    state.shownFrame = world.clock().frameCount();
    ImGui::SetDragDropPayload(kPayloadType, &id, sizeof id, ImGuiCond_Once);
    DrawDragee(world, *state.source);
    ImGui::EndDragDropSource();
}

void UIDragAndDropable::Drop(World& world, DragState& state, uint32_t id) const {
    if (!dropable || !ImGui::BeginDragDropTarget()) return;
    // Accepting yields a payload only on release, and only for a drag made with this slot's
    // button.
    const ImGuiPayload* payload = GImGui->DragDropMouseButton == static_cast<int>(button)
                                      ? ImGui::AcceptDragDropPayload(kPayloadType)
                                      : nullptr;
    ImGui::EndDragDropTarget();
    if (!payload || !state.source || *static_cast<const ImGuiID*>(payload->Data) != state.sourceId)
        return;
    state.draggedToSlot = true;
    // A release on the source slot counts as a landing, which holds back the clear message, but
    // there is no move to send.
    if (state.sourceId == id) return;
    // Ingredient slot 0 dropped on ingredient slot 2 sends
    // "OnDragAndDrop_CraftingIngredientSlot_CraftingIngredientSlot" with {0, 2}, source first.
    SendToLocalPlayer(world, DropMessage(state.source->tag, tag), {state.source->index, index});
}

void UIDragAndDropable::EndDrag(World& world, DragState& state, uint32_t id) const {
    if (!state.dragging || state.sourceId != id ||
        ImGui::IsMouseDown(static_cast<int>(state.source->button)))
        return;
    state.dragging = false;  // the dragee goes first, whatever happens next
    // When the target is drawn after the source, draggedToSlot is still false here; the window
    // under the pointer then holds back the clear message, and Drop follows later in the frame.
    if (dragable && state.source->button == button && !state.draggedToSlot &&
        !PointerOverAnyWidget())
        SendToLocalPlayer(world, ClearMessage(tag), index);
    state.draggedToSlot = false;
}

std::optional<UIDragAndDropable::Dragee> UIDragAndDropable::currentlyDragged(World& world) {
    auto& state = world.registry<DragState>();
    // No drag is reported until the source slot has been drawn in the current frame, so one whose
    // window has closed no longer counts.
    if (!state.dragging || state.shownFrame != world.clock().frameCount()) return std::nullopt;
    return state.source;
}

void UIDragAndDropable::SendToLocalPlayer(World& world, const std::string& message,
                                          const std::array<int, 2>& pair) {
    if (Player* player = Player::localPlayer(world))
        player->gameObject().SendMessage(message, pair);
}

void UIDragAndDropable::SendToLocalPlayer(World& world, const std::string& message, int index) {
    if (Player* player = Player::localPlayer(world))
        player->gameObject().SendMessage(message, index);
}

}  // namespace kestrow
