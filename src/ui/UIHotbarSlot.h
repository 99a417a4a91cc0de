#pragma once
// One box of the hotbar row as the hotbar sets it up every frame from the slot
// it shows: its part in dragging ("HotbarSlot", its index, draggable only while
// it holds something) and the item's tooltip. The hotbar draws the box itself.
// Client only.
#include "platform/engine/MathUtil.h"
#include "ui/UIDragAndDropable.h"
#include "ui/UIShowToolTip.h"

namespace kestrow {

struct UIHotbarSlot {
    UIDragAndDropable dragAndDropable;
    UIShowToolTip tooltip;
    bool tooltipEnabled = false;
    // Where it was drawn last, in screen pixels: what a test points at.
    Vector2 lastCenter{-1, -1};
};

}  // namespace kestrow
