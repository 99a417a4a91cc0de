/*
 * Draws the button and, when it is clicked, passes its argument to the listeners through Click.
 */
#include "ui/UIMenuButton.h"

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(UIMenuButton) {
    type.Field("label", &UIMenuButton::label);
    type.Field("interactable", &UIMenuButton::interactable);
    type.Field("argument", &UIMenuButton::argument);
    type.Field("width", &UIMenuButton::width);
    type.EventField("onClick", &UIMenuButton::onClick);
}

void UIMenuButton::Draw() {
    // Keeps buttons with the same label apart, as ImGui otherwise derives the id from the label.
    ImGui::PushID(this);
    ImGui::BeginDisabled(!interactable);
    bool clicked = ImGui::Button(label.c_str(), ImVec2(width, 0));
    ImGui::EndDisabled();
    ImGui::PopID();
    // Raised after the pops, so listeners run with ImGui's stacks restored.
    if (clicked) Click();
}

void UIMenuButton::Click() {
    if (interactable) onClick.Invoke(argument);
}

}  // namespace kestrow
