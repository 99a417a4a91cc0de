#pragma once
// One slot widget of the inventory panel, as the panel sets it up every frame
// from the slot it shows: the item's icon and its durability tint, the
// cooldown sweep, the stack count, the tooltip, its part in dragging, and
// what a right click does. Client only; Draw runs inside the panel's window.
#include <functional>
#include <string>

#include <imgui.h>
#include <glm/vec4.hpp>

#include "platform/engine/MathUtil.h"
#include "ui/UIDragAndDropable.h"
#include "ui/UIShowToolTip.h"

namespace kestrow {

class World;

class UIInventorySlot {
  public:
    static constexpr float kSize = 56;  // pixels, square, on a 720-line screen
    static constexpr float kNamePadding = 4;

    UIShowToolTip tooltip;
    bool tooltipEnabled = false;
    UIDragAndDropable dragAndDropable;
    std::string image;  // the item's icon name; empty for an empty slot
    glm::vec4 imageColor{0, 0, 0, 0};
    float cooldownFill = 0;  // 0..1 of the slot covered by the cooldown sweep
    float durability = -1;   // 0..1 left, shown as a bar; below 0 for an item without
    bool label = false;      // `image` is a text to show (an empty slot's category)
    bool amountOverlay = false;
    std::string amountText;
    std::function<void()> onUse;  // the right click; none for an empty slot
    // Where it was drawn last, in screen pixels: what a test points at.
    Vector2 lastCenter{-1, -1};

    void Draw(World& world);
    // Where the item's name goes in a slot, in pixels from the name's corner; needs an
    // ImGui frame (the count's line depends on the font).
    static ImVec2 NameBox();
    // The side of a slot at the UI's current scale.
    static float Side();
    // What fills a slot box: its frame in the skin, the icon (or the name where no
    // icons exist), the cooldown sweep, the durability bar and the count on top.
    struct Picture {
        const std::string& image;
        glm::vec4 tint;
        float cooldownFill;
        float durability;
        const char* amount;  // null: none shown
        bool label = false;  // the image is a text, not an icon name
    };
    static void DrawPicture(const World& world, ImVec2 min, ImVec2 max, const Picture& picture,
                            bool dragSource);
};

}  // namespace kestrow
