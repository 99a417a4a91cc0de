#pragma once
// Draws the UI service's widgets into the window with ImGui's OpenGL 3
// backend, over the finished scene. Also lends ImGui the system clipboard, so
// a password can be pasted into the login screen. Client only; made with the
// window's context current; Install hands it to the UI service.
#include "platform/ui/UiRenderer.h"

namespace kestrow {

class UiService;
class Window;

class ImGuiGlRenderer : public UiRenderer {
  public:
    // Makes one for the UI service's ImGui context and gives it to the service.
    static void Install(UiService& ui, Window& window);
    // Call with the UI service's ImGui context current (Install does).
    explicit ImGuiGlRenderer(Window& window);
    ~ImGuiGlRenderer() override;
    ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
    ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

    bool ready() const { return ready_; }
    void NewFrame() override;
    void Draw(ImDrawData* data) override;
    void FontsRebuilt() override;

  private:
    Window& window_;
    bool ready_ = false;
    char* clipboard_ = nullptr;
};

}  // namespace kestrow
