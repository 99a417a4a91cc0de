#include "ui/UIButton.h"

#include <imgui.h>

namespace kestrow {

bool UIButton::Draw(const Vector2& size) {
    if (!active) return false;
    ImGui::PushID(this);
    ImGui::BeginDisabled(!interactable);
    bool clicked = ImGui::Button(label.c_str(), ImVec2(size.x, size.y));
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    lastCenter = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    ImGui::EndDisabled();
    ImGui::PopID();
    // The listener may hide this button's window; it runs after the widget is done.
    return clicked && Click();
}

bool UIButton::Click() {
    if (!active || !interactable) return false;
    onClick.Invoke();
    return true;
}

}  // namespace kestrow
