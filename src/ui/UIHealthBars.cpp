/*
 * Draws a fading health bar over entities hurt a short while ago. For each candidate OnGUI takes
 * the last received hit from its Combat, lets Anchor choose a point in the world, and passes that
 * to Place, which decides whether the bar shows and how strongly. Draw then paints the result
 * behind the ImGui windows. Nothing is kept between frames: the age of the hit alone drives the
 * bar.
 */
#include "ui/UIHealthBars.h"

#include <algorithm>

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "player/Player.h"
#include "vitals/Combat.h"
#include "vitals/Entity.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(UIHealthBars) {
    type.Field("showSeconds", &UIHealthBars::showSeconds);
    type.Field("maxDistance", &UIHealthBars::maxDistance);
    type.Field("widthPixels", &UIHealthBars::widthPixels);
}

namespace {

constexpr float kAbove = 0.3f;     // metres over the top
constexpr float kHitReach = 1.0f;  // the bar stays within this of the last hit
constexpr float kHeight = 7;       // pixels

}  // namespace

// Starts from the top centre of the collider's bounds, or from the entity's position without one.
// A tree 12 m tall standing at height 0 and hit 1.5 m up gives min(12, 0 + 1.5 + 1) = 2.5, and
// kAbove raises that to 2.8.
Vector3 UIHealthBars::Anchor(const Entity& entity) {
    Vector3 anchor = entity.transform().position();
    if (entity.collider) {
        const Bounds box = entity.collider->bounds();
        anchor = {box.center().x, box.max.y, box.center().z};
    }
    // The hit's height on the thing, kept as it walks up or down a slope.
    if (entity.combat && entity.combat->lastReceivedHit().time >= 0) {
        const Combat::SeenHit& hit = entity.combat->lastReceivedHit();
        // Measured against where the thing stood at the hit, not where it stands now.
        const float onIt = hit.point.y - hit.where.y;
        anchor.y = std::min(anchor.y, entity.transform().position().y + onIt + kHitReach);
    }
    anchor.y += kAbove;
    return anchor;
}

UIHealthBars::Bar UIHealthBars::Place(const Camera& viewer, const Vector3& anchor, float fill,
                                      double elapsed, const Vector2& screen) const {
    Bar bar;
    // Written as a negation so that NaN is refused along with negative times.
    if (!(elapsed >= 0) || elapsed >= showSeconds) return bar;
    const float distance = glm::length(anchor - viewer.transform().position());
    if (distance > maxDistance) return bar;
    const Vector3 at = viewer.WorldToScreenPoint(anchor, screen);
    // A point behind the camera can still project to coordinates inside the screen, so depth is
    // tested before x and y.
    if (at.z <= viewer.nearClipPlane) return bar;
    if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y) return bar;
    bar.visible = true;
    bar.position = {at.x, at.y};
    bar.fill = math::Clamp01(fill);
    const float fadeOut = math::Clamp01(static_cast<float>(showSeconds - elapsed));
    // Full strength up to three quarters of `maxDistance`, then down to 0 at the limit: with 40 m,
    // a thing 35 m away gets 5 / 10 = 0.5.
    const float far = math::Clamp01((maxDistance - distance) / (maxDistance / 4));
    // The weaker fade wins; the two are not multiplied.
    bar.opacity = std::min(fadeOut, far);
    return bar;
}

void UIHealthBars::Draw(const Bar& bar, bool belowNameTag) const {
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const float half = widthPixels / 2;
    // Over a player the name tag takes the anchor's place: the bar goes above it.
    const float y = bar.position.y - (belowNameTag ? 16.0f : 0.0f);
    const ImVec2 a{bar.position.x - half, y - kHeight / 2},
        b{bar.position.x + half, y + kHeight / 2};
    const auto alpha = [&](float share) { return static_cast<int>(bar.opacity * share * 255); };
    // A dark backing one pixel larger on each side, which also shows where health is gone.
    draw->AddRectFilled({a.x - 1, a.y - 1}, {b.x + 1, b.y + 1}, IM_COL32(0, 0, 0, alpha(0.7f)), 2);
    // The colour runs with the fill from red (230, 40, 40) when empty to green (80, 210, 40) when
    // full.
    draw->AddRectFilled(a, {a.x + widthPixels * bar.fill, b.y},
                        IM_COL32(static_cast<int>(230 - 150 * bar.fill),
                                 static_cast<int>(40 + 170 * bar.fill), 40, alpha(1)),
                        2);
}

void UIHealthBars::OnGUI() {
    const Camera* viewer = Camera::Main(world());
    if (!viewer || !Player::localPlayer(world())) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    for (Entity* entity : world().FindObjectsOfType<Entity>()) {
        const Player* player = dynamic_cast<const Player*>(entity);
        if (!entity->health || !entity->combat || (player && player->isLocalPlayer())) continue;
        const double elapsed = world().time() - entity->combat->lastReceivedHit().time;
        // A negative time means no hit yet. Without this test, a time of -1 would pass for a
        // recent hit during the first seconds of the world's clock.
        if (entity->combat->lastReceivedHit().time < 0) continue;
        const Bar bar = Place(*viewer, Anchor(*entity), entity->health->Percent(), elapsed,
                              {display.x, display.y});
        if (bar.visible && bar.opacity > 0) Draw(bar, player != nullptr);
    }
}

}  // namespace kestrow
