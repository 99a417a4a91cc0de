/*
 * Draws monsters' remaining paths and targets over the world. The key calls Toggle, which allows
 * the display only with an active server; while it is on and there is a main camera, OnGUI has
 * Routes collect fresh world-space data and projects it to the screen. Nothing is kept between
 * frames but shown_.
 */
#include "ui/UINavigationPaths.h"

#include <imgui.h>

#include "level/Monster.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/net/NetworkServer.h"
#include "platform/render/Camera.h"
#include "vitals/Entity.h"

namespace kestrow {

KESTROW_COMPONENT(UINavigationPaths) {
    type.Field("key", &UINavigationPaths::key);
}

void UINavigationPaths::Update() {
    const InputService* in = world().service<InputService>();
    if (in && in->GetKeyDown(key) && !in->AnyInputActive()) Toggle();
}

bool UINavigationPaths::Toggle() {
    const NetworkServer* server = world().service<NetworkServer>();
    // A refused toggle also switches the display off, so it cannot stay on from an earlier server.
    if (!server || !server->active()) {
        shown_ = false;
        world().log().Info("monster paths are shown on a host only");
        return false;
    }
    shown_ = !shown_;
    return true;
}

std::vector<UINavigationPaths::Route> UINavigationPaths::Routes() const {
    std::vector<Route> routes;
    for (Monster* monster : world().FindObjectsOfType<Monster>()) {
        Route route;
        route.label = monster->gameObject().name() + " " + monster->state.get();
        // The monster's own position is added unconditionally, so points is never empty and OnGUI
        // may call front() on it.
        route.points.push_back(monster->transform().position());
        if (const NavMeshAgent* agent = monster->agent; agent && agent->hasPath()) {
            const auto& corners = agent->pathCorners();
            // Corners already passed are skipped: with 4 corners and nextCorner() at 2, corners 2
            // and 3 follow the position, which makes 3 points. Without a path, the position stays
            // alone and only the label and target line can be drawn.
            for (size_t i = agent->nextCorner(); i < corners.size(); ++i)
                route.points.push_back(corners[i]);
        }
        if (const Entity* target = monster->target()) {
            route.hasTarget = true;
            route.target = target->transform().position();
        }
        routes.push_back(std::move(route));
    }
    return routes;
}

void UINavigationPaths::OnGUI() {
    const Camera* camera = Camera::Main(world());
    if (!shown_ || !camera) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const Vector2 screen{display.x, display.y};
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    // A point behind the camera has no place on the screen; its segments are left out.
    auto project = [&](const Vector3& point, ImVec2& out) {
        // Lifted by 0.1 so that the lines run slightly above the path's points.
        const Vector3 p = camera->WorldToScreenPoint(point + Vector3{0, 0.1f, 0}, screen);
        // Written even when the result is false, so callers must test the return value before
        // using the position.
        out = {p.x, p.y};
        return p.z > 0.05f;
    };
    for (const Route& route : Routes()) {
        ImVec2 from;
        bool fromVisible = project(route.points.front(), from);
        if (fromVisible)
            draw->AddText({from.x + 6, from.y - 16}, IM_COL32(255, 255, 255, 230),
                          route.label.c_str());
        for (size_t i = 1; i < route.points.size(); ++i) {
            ImVec2 to;
            const bool toVisible = project(route.points[i], to);
            // A segment needs both ends in front of the camera, while a corner's dot needs only
            // its own point.
            if (fromVisible && toVisible) draw->AddLine(from, to, IM_COL32(80, 220, 255, 230), 2);
            if (toVisible) draw->AddCircleFilled(to, 3, IM_COL32(80, 220, 255, 230));
            // This end becomes the next segment's start together with its visibility, so each
            // corner is projected once.
            from = to;
            fromVisible = toVisible;
        }
        ImVec2 start, target;
        // Projected anew because from has moved along the path by now.
        if (route.hasTarget && project(route.points.front(), start) &&
            project(route.target, target)) {
            draw->AddLine(start, target, IM_COL32(255, 90, 70, 230), 1.5f);
            draw->AddCircle(target, 7, IM_COL32(255, 90, 70, 230), 0, 2);
        }
    }
}

}  // namespace kestrow
