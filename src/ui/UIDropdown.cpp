/*
 * Keeps a list of strings with one chosen index and draws them as an ImGui combo box. Every change
 * of the index ends in SetValue, which clamps it, so captionText needs to test only for an empty
 * list before indexing.
 */
#include "ui/UIDropdown.h"

#include <algorithm>

#include <imgui.h>

namespace kestrow {

void UIDropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // A shorter list pulls the index in: 4 becomes 2 when three entries arrive.
    SetValue(value_);
}

void UIDropdown::SetValue(int index) {
    value_ = options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

const std::string& UIDropdown::captionText() const {
    static const std::string kNone;
    return options_.empty() ? kNone : options_[static_cast<size_t>(value_)];
}

bool UIDropdown::Draw(const char* label, float width) {
    // The object's address keeps equal labels apart.
    ImGui::PushID(this);
    ImGui::BeginDisabled(!interactable);
    if (width != 0) ImGui::SetNextItemWidth(width);
    int chosen = value_;
    if (ImGui::BeginCombo(label, captionText().c_str())) {
        for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(options_[static_cast<size_t>(i)].c_str(), i == value_))
                chosen = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    ImGui::PopID();
    bool changed = chosen != value_;
    SetValue(chosen);
    return changed;
}

}  // namespace kestrow
