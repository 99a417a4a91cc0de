/*
 * Keeps posted lines in a list, newest last, and draws those whose time has not run out. Post and
 * OnGUI first purge the list through Expire; the const readers cannot, so they filter a copy
 * instead. Both sides must agree on the limit: a line is gone once `until` equals the current
 * time.
 */
#include "ui/UIHudNotice.h"

#include <algorithm>

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "ui/HudBox.h"

namespace kestrow {

KESTROW_COMPONENT(UIHudNotice) {
    type.Field("duration", &UIHudNotice::duration);
    type.Field("maxLines", &UIHudNotice::maxLines);
}

UIHudNotice* UIHudNotice::Of(World& world) {
    return world.FindObjectOfType<UIHudNotice>();
}

void UIHudNotice::Post(const std::string& key, const std::string& text, glm::vec4 color,
                       float seconds) {
    Expire();
    // Zero or negative seconds fall back to the default: posted at time 10 with a duration of 3,
    // the line ends at 13.
    const double until = world().clock().time() + (seconds > 0 ? seconds : duration);
    auto same = std::find_if(lines_.begin(), lines_.end(),
                             [&](const Line& line) { return line.key == key; });
    // The old line is erased and a new one appended, so a repeated key also moves to the newest
    // place and is trimmed last.
    if (same != lines_.end()) lines_.erase(same);
    lines_.push_back({key, text, color, until});
    // A limit of zero or less means no limit; without the first test, zero would erase even the
    // line just posted.
    while (maxLines > 0 && lines_.size() > static_cast<size_t>(maxLines))
        lines_.erase(lines_.begin());
}

void UIHudNotice::Expire() {
    const double now = world().clock().time();
    std::erase_if(lines_, [now](const Line& line) { return line.until <= now; });
}

std::vector<UIHudNotice::Line> UIHudNotice::shown() const {
    const double now = world().clock().time();
    std::vector<Line> live;
    std::copy_if(lines_.begin(), lines_.end(), std::back_inserter(live),
                 [now](const Line& line) { return line.until > now; });
    return live;
}

std::string UIHudNotice::Text(const std::string& key) const {
    for (const Line& line : shown())
        if (line.key == key) return line.text;
    return "";
}

void UIHudNotice::OnGUI() {
    Expire();
    if (lines_.empty()) return;
    // Just above the hotbar, where the eye goes after a pick-up.
    const double now = world().clock().time();
    if (BeginHudBox("##notices", HudPoint(ImVec2(0.5f, 1), ImVec2(0, -kAboveBottom)),
                    ImVec2(0.5f, 1), 0.35f)) {
        for (const Line& line : lines_) {
            // The time left doubles as the opacity: 2.5 seconds clamps to 1, while 0.4 seconds
            // gives 0.4 of the line's own alpha.
            const float fade = static_cast<float>(std::clamp(line.until - now, 0.0, 1.0));
            ImGui::TextColored(
                ImVec4(line.color.r, line.color.g, line.color.b, line.color.a * fade), "%s",
                line.text.c_str());
        }
    }
    ImGui::End();
}

}  // namespace kestrow
