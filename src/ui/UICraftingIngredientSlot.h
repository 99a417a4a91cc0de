#pragma once
// One slot widget of the crafting panel's ingredient row: the same parts as an
// inventory slot (icon, tint, stack count, tooltip, its part in dragging), set up
// by the panel every frame. It never shows a cooldown or reacts to a right click.
// Client only.
#include "ui/UIInventorySlot.h"

namespace kestrow {

class UICraftingIngredientSlot : public UIInventorySlot {};

}  // namespace kestrow
