#include "ui/UIInputField.h"

#include <imgui.h>

namespace kestrow {

namespace {

// ImGui edits a char buffer; this lets it grow our string instead, so a field
// has no length limit of its own (the rules that read it have theirs).
int Resize(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag != ImGuiInputTextFlags_CallbackResize) return 0;
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<size_t>(data->BufTextLen));
    data->Buf = text->data();
    return 0;
}

}  // namespace

bool UIInputField::Draw(const char* label, float width) {
    ImGui::PushID(this);
    ImGui::BeginDisabled(!interactable);
    if (width != 0) ImGui::SetNextItemWidth(width);
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
    if (password) flags |= ImGuiInputTextFlags_Password;
    bool changed = ImGui::InputTextWithHint(label, hint.c_str(), text.data(), text.capacity() + 1,
                                            flags, Resize, &text);
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    lastCenter = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    ImGui::EndDisabled();
    ImGui::PopID();
    return changed;
}

}  // namespace kestrow
