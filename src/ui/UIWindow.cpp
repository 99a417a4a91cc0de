/*
 * Wraps an ImGui window in a component that places it, reports drags, remembers where the player
 * left it and handles closing. Begin runs the whole sequence each frame: position and size are set
 * before ImGui::Begin, while dragging and the screen limits are handled after it, when the window
 * is current. A finished drag is stored as shares of the screen, and PlaceNextWindow reads them
 * back. The frame number, screen size and drag flag kept from the last call let Begin notice a
 * reopening, a resize or the end of a drag.
 */
#include "ui/UIWindow.h"

#include <cfloat>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"
#include "ui/UIKeepInScreen.h"
#include "ui/UISkin.h"

namespace kestrow {

KESTROW_COMPONENT(UIWindow) {
    type.Field("onClose", &UIWindow::onClose);
    type.Field("title", &UIWindow::title);
    type.Field("anchor", &UIWindow::anchor);
    type.Field("pivot", &UIWindow::pivot);
    type.Field("size", &UIWindow::size);
    type.Field("closable", &UIWindow::closable);
    type.Field("movable", &UIWindow::movable);
    type.Field("keepInScreen", &UIWindow::keepInScreen);
    type.Ref("window", &UIWindow::window);
    type.Method("OnClose", &UIWindow::OnClose);
}

UIWindow* UIWindow::Of(GameObject* panel) {
    if (!panel) return nullptr;
    UIWindow* found = panel->GetComponent<UIWindow>();
    if (!found) panel->world().log().Error("panel " + panel->name() + " has no UIWindow");
    return found;
}

void UIWindow::Awake() {
    if (!window) window = &gameObject();
}

// An untitled window uses its object's name. Windows with the same title share one stored place,
// and a changed title starts without one.
std::string UIWindow::placeKey() const {
    return kPlacePrefix + (title.empty() ? gameObject().name() : title);
}

void UIWindow::PlaceNextWindow() {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // placedOn_ starts at zero, so the first call counts as a new screen and forces the place.
    // Later calls leave a movable window where the user put it until the screen size changes.
    const bool newScreen = placedOn_ != Vector2(screen.x, screen.y);
    placedOn_ = {screen.x, screen.y};
    const ImGuiCond when = !movable || newScreen ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
    // Only a world with a window keeps places: a headless one (a test, a bot) has no
    // player whose settings they are.
    StoredSettings* settings = world().headless() ? nullptr : &world().settings();
    const std::string key = placeKey();
    // The stored place is the window's top left corner, so no pivot is passed, unlike with the
    // anchor. A stored x of 0.25 gives 320 on a screen 1280 wide and 480 on one of 1920.
    if (movable && settings && settings->HasKey(key + ".x") && settings->HasKey(key + ".y"))
        ImGui::SetNextWindowPos(ImVec2(settings->GetFloat(key + ".x") * screen.x,
                                       settings->GetFloat(key + ".y") * screen.y),
                                when);
    else
        ImGui::SetNextWindowPos(ImVec2(anchor.x * screen.x, anchor.y * screen.y), when,
                                ImVec2(pivot.x, pivot.y));
    const float scale = UISkin::Scale();
    if (size.x > 0 && size.y > 0)
        ImGui::SetNextWindowSize(ImVec2(size.x * scale, size.y * scale), when);
    // A width alone: the window keeps it and grows downwards with its content.
    if (size.x > 0 && size.y <= 0)
        ImGui::SetNextWindowSizeConstraints(ImVec2(size.x * scale, 0),
                                            ImVec2(size.x * scale, FLT_MAX));
}

bool UIWindow::Begin(int extraFlags) {
    PlaceNextWindow();
    // A window that opens comes to the front, above the one the user was in.
    uint64_t frame = world().clock().frameCount();
    // A window last drawn in frame 10 isn't focused in frame 11, but is in frame 12, because a
    // frame was skipped.
    if (shownFrame_ + 1 < frame) ImGui::SetNextWindowFocus();
    shownFrame_ = frame;
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             static_cast<ImGuiWindowFlags>(extraFlags);
    if (!movable) flags |= ImGuiWindowFlags_NoMove;
    if (size.x <= 0 || size.y <= 0) flags |= ImGuiWindowFlags_AlwaysAutoResize;
    // The id is the object's, so two windows with one title stay two windows.
    std::string id = title + "###window" + std::to_string(gameObject().instanceId());
    bool open = true;
    bool shown = ImGui::Begin(id.c_str(), closable ? &open : nullptr, flags);
    ReportDrag();
    // Left alone during a drag so that the correction doesn't work against the pointer.
    if (keepInScreen && !dragging_) UIKeepInScreen::CurrentWindow();
    if (!open) OnClose();
    return shown;
}

void UIWindow::End() {
    ImGui::End();
}

void UIWindow::ReportDrag() {
    bool moving = GImGui->MovingWindow == ImGui::GetCurrentWindow();
    // On the frame of release `moving` is already false but dragging_ still true, so the place is
    // stored and one last OnWindowDrag goes out.
    if (!moving && !dragging_) return;
    if (dragging_ && !moving) RememberPlace();
    dragging_ = moving;
    ImVec2 pointer = ImGui::GetIO().MousePos;
    if (window) window->SendMessage("OnWindowDrag", Vector2(pointer.x, pointer.y));
}

// Kept inside the screen first, so a window dragged half off comes back whole.
void UIWindow::RememberPlace() {
    // Works on ImGui's current window, so it must run between ImGui::Begin and ImGui::End.
    if (!movable || world().headless()) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    if (screen.x <= 0 || screen.y <= 0) return;
    if (keepInScreen) UIKeepInScreen::CurrentWindow();
    const ImVec2 at = ImGui::GetWindowPos();
    StoredSettings& settings = world().settings();
    settings.SetFloat(placeKey() + ".x", at.x / screen.x);
    settings.SetFloat(placeKey() + ".y", at.y / screen.y);
}

void UIWindow::OnClose() {
    if (!window) return;
    // Sent before the window is hidden or destroyed, so its components get the message while it is
    // still active. With DoNothing this message is the whole effect.
    window->SendMessage("OnWindowClose");
    if (onClose == CloseOption::DeactivateWindow) window->SetActive(false);
    if (onClose == CloseOption::DestroyWindow) world().Destroy(window);
}

}  // namespace kestrow
