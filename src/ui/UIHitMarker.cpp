/*
 * Shows the local player's last dealt hit as four fading strokes around the screen centre and
 * plays a sound for it. OnGUI reads the hit from the player's Combat each frame; `heard_` keeps
 * the tick to one per hit, while Opacity sets the strength from the hit's age.
 */
#include "ui/UIHitMarker.h"

#include <imgui.h>

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "vitals/Combat.h"

namespace kestrow {

KESTROW_COMPONENT(UIHitMarker) {
    type.Field("showSeconds", &UIHitMarker::showSeconds);
    type.Field("sound", &UIHitMarker::sound);
}

// Linear: 0.15 s into a 0.3 s mark gives 0.5. The negated tests also refuse NaN, and a
// `showSeconds` of 0 never reaches the division.
float UIHitMarker::Opacity(double elapsed, float showSeconds) {
    if (!(elapsed >= 0) || !(showSeconds > 0) || elapsed >= showSeconds) return 0;
    return static_cast<float>(1 - elapsed / showSeconds);
}

void UIHitMarker::OnGUI() {
    Player* player = Player::localPlayer(world());
    if (!player || !player->combat) return;
    const Combat::SeenHit& hit = player->combat->lastDealtHit();
    if (hit.time < 0) return;
    if (hit.time != heard_) {
        // Noted even when no sound can be played, so the tick does not come late.
        heard_ = hit.time;
        if (player->audioSource && !sound.empty()) player->audioSource->PlayOneShot(sound);
    }
    const float opacity = Opacity(world().time() - hit.time, showSeconds);
    if (opacity <= 0) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 c{display.x / 2, display.y / 2};
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImU32 color = IM_COL32(255, 235, 200, static_cast<int>(opacity * 255));
    constexpr float kNear = 6, kFar = 15;
    for (const ImVec2 d : {ImVec2(1, 1), ImVec2(1, -1), ImVec2(-1, 1), ImVec2(-1, -1)})
        draw->AddLine({c.x + d.x * kNear, c.y + d.y * kNear}, {c.x + d.x * kFar, c.y + d.y * kFar},
                      color, 2.5f);
}

}  // namespace kestrow
