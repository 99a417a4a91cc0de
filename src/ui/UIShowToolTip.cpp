#include "ui/UIShowToolTip.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include <imgui.h>

#include "platform/engine/World.h"
#include "platform/ui/UiService.h"
#include "ui/ItemIcons.h"
#include "ui/UIKeepInScreen.h"
#include "ui/UISkin.h"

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
    image = std::move(other.image);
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
    // A second call while a timer is pending keeps the first timer and its delay.
    if (world.timers().IsScheduled(pending_)) return;
    pending_ = world.After(
        delay, [this] { CreateToolTip(); }, token_);
}

void UIShowToolTip::CreateToolTip() {
    // The timer has fired, so its id is forgotten and DestroyToolTip will not try to cancel it.
    pending_ = 0;
    current_ = true;
}

void UIShowToolTip::DestroyToolTip() {
    if (world_ && pending_) world_->timers().Cancel(pending_);
    pending_ = 0;
    current_ = false;
    drawnSize_ = {0, 0};
}

void UIShowToolTip::Draw() {
    // Beside the widget rather than under the pointer, so it never hides the slot;
    // placed from this frame's text, so all of it is on the screen, not only the
    // frame that a move after the text would shift. The first line (the item's
    // name) stands in the large font, beside the icon.
    const size_t lineEnd = text.find('\n');
    const std::string title = text.substr(0, lineEnd);
    const std::string rest = lineEnd == std::string::npos ? "" : text.substr(lineEnd + 1);
    const UiService* ui = world_ ? world_->service<UiService>() : nullptr;
    ImFont* large = ui && ui->largeFont() ? ui->largeFont() : ImGui::GetFont();
    const bool icon = world_ && !image.empty() && ItemIcons::Available(*world_);
    const float iconSide = icon ? 64 * UISkin::Scale() : 0;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 titleSize = large->CalcTextSizeA(large->FontSize, FLT_MAX, 0, title.c_str());
    const ImVec2 restSize = ImGui::CalcTextSize(rest.c_str());
    // The icon at the left; the name and the rest of the text in a column beside it.
    const float gap = icon ? style.ItemSpacing.x : 0;
    const float column = std::max(titleSize.x, restSize.x);
    const float columnHeight = titleSize.y + (rest.empty() ? 0 : style.ItemSpacing.y + restSize.y);
    const ImVec2 textSize{iconSide + gap + column, std::max(iconSide, columnHeight)};
    const ImVec2 padding = style.WindowPadding;
    // The window's own size of the frame before counts when it is larger (the
    // measure here knows nothing of ImGui's rounding of lines and groups).
    const Vector2 size{std::max(textSize.x + 2 * padding.x, drawnSize_.x),
                       std::max(textSize.y + 2 * padding.y, drawnSize_.y)};
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const Vector2 lowerLeft{anchorX_, screen.y - (anchorY_ + size.y)};
    const Vector2 kept = UIKeepInScreen::Clamp(lowerLeft, size, {screen.x, screen.y});
    ImGui::SetNextWindowPos(ImVec2(kept.x, screen.y - size.y - kept.y));
    ImGui::BeginTooltip();
    ImVec2 min{FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX};
    auto grow = [&] {
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        min = ImVec2(std::min(min.x, a.x), std::min(min.y, a.y));
        max = ImVec2(std::max(max.x, b.x), std::max(max.y, b.y));
    };
    if (icon) {
        ImGui::Dummy(ImVec2(iconSide, iconSide));
        ItemIcons::Draw(*world_, *ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(),
                        ImGui::GetItemRectMax(), image, {1, 1, 1, 1});
        ImGui::SameLine();
    }
    ImGui::BeginGroup();
    ImGui::PushFont(large);
    ImGui::TextUnformatted(title.c_str());
    ImGui::PopFont();
    grow();
    if (!rest.empty()) {
        ImGui::TextUnformatted(rest.c_str());
        grow();
    }
    ImGui::EndGroup();
    drawnSize_ = {ImGui::GetWindowSize().x, ImGui::GetWindowSize().y};
    textMin_ = {min.x, min.y};
    textMax_ = {max.x, max.y};
    ImGui::EndTooltip();
}

}  // namespace kestrow
