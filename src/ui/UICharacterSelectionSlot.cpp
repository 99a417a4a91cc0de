#include "ui/UICharacterSelectionSlot.h"

#include <imgui.h>

namespace kestrow {

UICharacterSelectionSlot::UICharacterSelectionSlot() {
    selectButton.label = "Play";
    deleteButton.label = "Delete";
}

void UICharacterSelectionSlot::Draw() {
    ImGui::PushID(this);
    ImGui::BeginGroup();
    // No icon to show for an unknown class: a question mark says so.
    ImGui::TextDisabled("[%s]", image.empty() ? "?" : image.c_str());
    ImGui::SameLine();
    ImGui::TextUnformatted(nameText.c_str());
    ImGui::SameLine(220);
    selectButton.Draw({70, 0});
    ImGui::SameLine();
    deleteButton.Draw({70, 0});
    ImGui::EndGroup();
    ImGui::PopID();
}

}  // namespace kestrow
