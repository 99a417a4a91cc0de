#include "ui/UIShowToolTip.h"

#include <utility>

#include <imgui.h>

#include "platform/engine/World.h"
#include "ui/UIKeepInScreen.h"

namespace kestrow {

UIShowToolTip::~UIShowToolTip() {
    DestroyToolTip();
}

UIShowToolTip::UIShowToolTip(UIShowToolTip&& other) noexcept {
    *this = std::move(other);
}

UIShowToolTip& UIShowToolTip::operator=(UIShowToolTip&& other) noexcept {
    if (this == &other) return *this;
    // A pending timer points at the old address; the move starts afresh.
    DestroyToolTip();
    other.DestroyToolTip();
    text = std::move(other.text);
    return *this;
}

void UIShowToolTip::Update(World& world) {
    world_ = &world;
    bool hovered = ImGui::IsItemHovered();
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    anchorX_ = max.x;
    anchorY_ = min.y;
    if (hovered && !hovered_) ShowToolTip(world, kDelay);
    if (!hovered && hovered_) DestroyToolTip();
    hovered_ = hovered;
    if (current_) Draw();
}

void UIShowToolTip::ShowToolTip(World& world, double delay) {
    world_ = &world;
    if (world.timers().IsScheduled(pending_)) return;
    pending_ = world.After(
        delay, [this] { CreateToolTip(); }, token_);
}

void UIShowToolTip::CreateToolTip() {
    pending_ = 0;
    current_ = true;
}

void UIShowToolTip::DestroyToolTip() {
    if (world_ && pending_) world_->timers().Cancel(pending_);
    pending_ = 0;
    current_ = false;
}

void UIShowToolTip::Draw() {
    // Beside the widget rather than under the pointer, so it never hides the slot;
    // placed from this frame's text, so all of it is on the screen, not only the
    // frame that a move after the text would shift.
    const ImVec2 padding = ImGui::GetStyle().WindowPadding;
    const ImVec2 textSize = ImGui::CalcTextSize(text.c_str());
    const Vector2 size{textSize.x + 2 * padding.x, textSize.y + 2 * padding.y};
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const Vector2 lowerLeft{anchorX_, screen.y - (anchorY_ + size.y)};
    const Vector2 kept = UIKeepInScreen::Clamp(lowerLeft, size, {screen.x, screen.y});
    ImGui::SetNextWindowPos(ImVec2(kept.x, screen.y - size.y - kept.y));
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text.c_str());
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    textMin_ = {min.x, min.y};
    textMax_ = {max.x, max.y};
    ImGui::EndTooltip();
}

}  // namespace kestrow
