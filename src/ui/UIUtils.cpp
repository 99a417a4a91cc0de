/*
 * Asks the world's input service whether any input is active, with no service counting as no, and
 * clears ImGui's active widget between clicks.
 */
#include "ui/UIUtils.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/World.h"
#include "platform/input/InputService.h"

namespace kestrow {

bool UIUtils::AnyInputActive(World& world) {
    auto* input = world.service<InputService>();
    return input && input->AnyInputActive();
}

void UIUtils::DeselectCarefully() {
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.MouseDown[0] && !io.MouseDown[1] && !io.MouseDown[2]) ImGui::ClearActiveID();
}

}  // namespace kestrow
