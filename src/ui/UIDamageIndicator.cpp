/*
 * Shows the direction of the last hit the local player's Combat recorded. OnGUI plays the sound
 * once per new hit, then derives opacity from the hit's age and the arc's position from
 * SourceAngle, using the current camera, so the arc moves round as the player turns.
 */
#include "ui/UIDamageIndicator.h"

#include <cmath>

#include <imgui.h>

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "player/Player.h"
#include "ui/UIHitMarker.h"
#include "vitals/Combat.h"

namespace kestrow {

KESTROW_COMPONENT(UIDamageIndicator) {
    type.Field("showSeconds", &UIDamageIndicator::showSeconds);
    type.Field("sound", &UIDamageIndicator::sound);
}

namespace {

constexpr float kArcDegrees = 50;

Vector3 Flat(const Vector3& v) {
    return {v.x, 0, v.z};
}

}  // namespace

// Works on the ground plane, ignoring height. Looking along +z, a normal of +x gives right = +x
// and atan2(1, 0) = 90; a normal of -x gives -90, which becomes 270.
std::optional<float> UIDamageIndicator::SourceAngle(const Vector3& viewForward,
                                                    const Vector3& hitNormal) {
    const Vector3 ahead = Flat(viewForward), toward = Flat(hitNormal);
    const float full = glm::length(hitNormal);
    // A source within about 15 degrees of straight up or down has no side.
    if (glm::length(ahead) < 1e-4f || !(glm::length(toward) > 0.25f * full)) return std::nullopt;
    const Vector3 f = glm::normalize(ahead);
    const Vector3 right = glm::cross(Vector3(0, 1, 0), f);
    float degrees = glm::degrees(std::atan2(glm::dot(toward, right), glm::dot(toward, f)));
    if (degrees < 0) degrees += 360;
    return degrees;
}

float UIDamageIndicator::Opacity(double elapsed, float showSeconds) {
    return UIHitMarker::Opacity(elapsed, showSeconds);
}

void UIDamageIndicator::OnGUI() {
    Player* player = Player::localPlayer(world());
    if (!player || !player->combat) return;
    const Combat::SeenHit& hit = player->combat->lastReceivedHit();
    if (hit.time < 0) return;
    // The hit's time serves as its identity. This comes before the opacity and camera tests, so
    // the sound does not depend on the arc being drawn.
    if (hit.time != heard_) {
        heard_ = hit.time;
        if (player->audioSource && !sound.empty()) player->audioSource->PlayOneShot(sound);
    }
    const float opacity = Opacity(world().time() - hit.time, showSeconds);
    const Camera* view = Camera::Main(world());
    if (opacity <= 0 || !view) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImU32 color = IM_COL32(220, 30, 20, static_cast<int>(opacity * 200));
    const std::optional<float> angle = SourceAngle(view->transform().forward(), hit.normal);
    if (!angle) {
        // The 8-pixel line is centred 4 pixels inside the screen, so its outer edge meets the
        // border.
        draw->AddRect({4, 4}, {display.x - 4, display.y - 4}, color, 0, 0, 8);
        return;
    }
    // Screen angles start at +x and turn clockwise, since y grows downwards.
    const float centre = glm::radians(*angle - 90);
    // The arc reaches 25 degrees to either side: a source at 90 is centred on screen angle 0, the
    // right, and spans -25 to 25.
    const float half = glm::radians(kArcDegrees / 2);
    const float radius = 0.3f * std::min(display.x, display.y);
    draw->PathArcTo({display.x / 2, display.y / 2}, radius, centre - half, centre + half, 24);
    draw->PathStroke(color, 0, 12);
}

}  // namespace kestrow
