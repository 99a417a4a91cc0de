/*
 * Projects a point above each other player's feet to the screen and draws the object's name there.
 * OnGUI asks Place for one tag per player and skips those left invisible or fully faded. Nothing
 * is kept between calls, so position and opacity follow the camera and the players afresh.
 */
#include "ui/UINameTags.h"

#include <imgui.h>

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "player/Player.h"

namespace kestrow {

KESTROW_COMPONENT(UINameTags) {
    type.Field("heightAboveFeet", &UINameTags::heightAboveFeet);
    type.Field("maxDistance", &UINameTags::maxDistance);
}

// A default Tag is invisible, so each early return means no tag. With maxDistance 36, a head 30 m
// away gets (36 - 30) / 12 = 0.5, and one at 24 m or nearer is clamped to 1.
UINameTags::Tag UINameTags::Place(const Camera& viewer, const Vector3& feet,
                                  const Vector2& screen) const {
    Tag tag;
    Vector3 head = feet + Vector3(0, heightAboveFeet, 0);
    float distance = glm::length(head - viewer.transform().position());
    if (distance > maxDistance) return tag;
    Vector3 at = viewer.WorldToScreenPoint(head, screen);
    // A point behind the camera can still project to x and y inside the screen, so depth is tested
    // as well.
    if (at.z <= viewer.nearClipPlane) return tag;
    if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y) return tag;
    tag.visible = true;
    tag.position = {at.x, at.y};
    // Full strength up to two thirds of the way, then fading out.
    tag.opacity = math::Clamp01((maxDistance - distance) / (maxDistance / 3));
    return tag;
}

void UINameTags::OnGUI() {
    const Camera* viewer = Camera::Main(world());
    if (!viewer) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    for (Player* player : world().FindObjectsOfType<Player>()) {
        if (player->isLocalPlayer()) continue;
        Tag tag = Place(*viewer, player->transform().position(), {display.x, display.y});
        if (!tag.visible || tag.opacity <= 0) continue;
        const std::string& name = player->gameObject().name();
        const ImVec2 size = ImGui::CalcTextSize(name.c_str());
        const ImVec2 corner{tag.position.x - size.x / 2, tag.position.y - size.y / 2};
        // The box gets half the text's alpha: opacity 0.5 gives 127 for the text and 63 for the
        // box.
        const auto alpha = static_cast<int>(tag.opacity * 255);
        draw->AddRectFilled({corner.x - 5, corner.y - 2},
                            {corner.x + size.x + 5, corner.y + size.y + 2},
                            IM_COL32(0, 0, 0, alpha / 2), 4);
        draw->AddText(corner, IM_COL32(255, 255, 255, alpha), name.c_str());
    }
}

}  // namespace kestrow
