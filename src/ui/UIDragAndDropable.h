#pragma once
// One item slot's part in dragging items around. A slot knows two things: its
// kind (the slot tag, "InventorySlot", "HotbarSlot", ...) and its index. A
// completed drag from slot A[a] onto slot B[b] sends the named message
// "OnDragAndDrop_" + A + "_" + B with {a, b} to the local player's object; a
// drag released over no widget at all sends "OnDragAndClear_" + A with a (a
// drop into the world). Whichever player component handles that name does the
// move, and a name nobody handles does nothing, so a new pairing of slot kinds
// is one new handler and no change here.
//
// Panels describe each slot every frame and call Handle() right after drawing
// the slot's item, or let SlotButton draw one. Only drags with `button` count,
// so the item must react to that button (SlotButton's reacts to all three).
// Dropping a slot on itself, or releasing over a panel background or any other
// window on the screen (a HUD box included), sends nothing.
//
// Client only, inside a UI frame. One dragee exists at most per world.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/MathUtil.h"
#include "platform/input/InputService.h"

namespace kestrow {

class World;

class UIDragAndDropable {
  public:
    // The picture that follows the pointer during a drag.
    struct Dragee {
        std::string tag;
        int index = 0;
        MouseButton button = MouseButton::Left;
        std::string image;
        glm::vec4 color{1, 1, 1, 1};
    };

    std::string tag;  // the slot kind
    int index = 0;    // the slot's place in its panel
    MouseButton button = MouseButton::Left;
    bool dragable = true;  // panels clear it for empty slots
    bool dropable = true;
    std::string image;  // what the dragee shows of this slot
    glm::vec4 color{1, 1, 1, 1};

    // Routes this frame's drag events of the item just drawn.
    void Handle(World& world) const;
    // Draws the slot's item (reacting to every mouse button) and handles it;
    // true when it was clicked without being dragged.
    bool SlotButton(World& world, const char* label, const Vector2& size) const;

    // The dragee shown in the last UI frame, or none.
    static std::optional<Dragee> currentlyDragged(World& world);

    static std::string DropMessage(const std::string& sourceTag, const std::string& targetTag);
    static std::string ClearMessage(const std::string& sourceTag);

  private:
    struct DragState;

    void Drag(World& world, DragState& state, uint32_t id) const;
    void Drop(World& world, DragState& state, uint32_t id) const;
    void EndDrag(World& world, DragState& state, uint32_t id) const;
    static void SendToLocalPlayer(World& world, const std::string& message,
                                  const std::array<int, 2>& pair);
    static void SendToLocalPlayer(World& world, const std::string& message, int index);
};

}  // namespace kestrow
