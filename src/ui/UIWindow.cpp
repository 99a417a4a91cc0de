/*
 * Wraps an ImGui window in a component. Begin places the window, opens it, reports a drag, keeps
 * it on the screen and handles the close button; the caller then adds its widgets and calls End,
 * which ImGui needs even when Begin returned false. Drag and close messages go to the object in
 * `window`, which Awake sets to the component's own object when nothing else was assigned.
 */
#include "ui/UIWindow.h"

#include <cfloat>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "ui/UIKeepInScreen.h"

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

void UIWindow::PlaceNextWindow() const {
    ImVec2 screen = ImGui::GetIO().DisplaySize;
    // A movable window gets its position and size only on first use, so later frames don't undo
    // the user's drag. A fixed one is placed anew each frame: with anchor.x 0.5 its pivot sits at
    // x = 960 on a screen 1920 wide and moves to 640 when the width becomes 1280.
    ImGuiCond when = movable ? ImGuiCond_FirstUseEver : ImGuiCond_Always;
    ImGui::SetNextWindowPos(ImVec2(anchor.x * screen.x, anchor.y * screen.y), when,
                            ImVec2(pivot.x, pivot.y));
    if (size.x > 0 && size.y > 0) ImGui::SetNextWindowSize(ImVec2(size.x, size.y), when);
    // A width alone: the window keeps it and grows downwards with its content.
    if (size.x > 0 && size.y <= 0)
        ImGui::SetNextWindowSizeConstraints(ImVec2(size.x, 0), ImVec2(size.x, FLT_MAX));
}

bool UIWindow::Begin(int extraFlags) {
    PlaceNextWindow();
    // A window that opens comes to the front, above the one the user was in.
    uint64_t frame = world().clock().frameCount();
    // A gap in the frame numbers means the window was not drawn in the frame before. Last shown in
    // frame 10, it keeps its focus state in frame 11 (11 < 11 is false) but is brought forward in
    // frame 15 (11 < 15).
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
    // Must come before the screen check, which relies on an up-to-date dragging_: a window is
    // pulled back only once the drag has ended.
    ReportDrag();
    if (keepInScreen && !dragging_) UIKeepInScreen::CurrentWindow();
    if (!open) OnClose();
    return shown;
}

void UIWindow::End() {
    ImGui::End();
}

void UIWindow::ReportDrag() {
    bool moving = GImGui->MovingWindow == ImGui::GetCurrentWindow();
    // The first frame after the release still passes, because dragging_ is still true from the
    // frame before. Listeners so get one last message, with dragging() already false.
    if (!moving && !dragging_) return;
    dragging_ = moving;
    ImVec2 pointer = ImGui::GetIO().MousePos;
    if (window) window->SendMessage("OnWindowDrag", Vector2(pointer.x, pointer.y));
}

void UIWindow::OnClose() {
    if (!window) return;
    // Sent first, while the object has not yet been deactivated or destroyed by the lines below.
    window->SendMessage("OnWindowClose");
    if (onClose == CloseOption::DeactivateWindow) window->SetActive(false);
    if (onClose == CloseOption::DestroyWindow) world().Destroy(window);
}

}  // namespace kestrow
