#pragma once
// The widget frame of a world (Dear ImGui): in the Render phase, after the
// scene, it feeds ImGui the frame's input from the input service, begins the
// ImGui frame, lets every GuiPanel component and every overlay submit its
// widgets, ends the frame and has the renderer (if any) draw it. It then tells
// the input service whether the pointer is over a widget, a widget holds the
// input, or a text field has the keyboard. Client worlds and UI tests only;
// a server adds none.
//
// Each UI service owns its own ImGui context, so several client worlds can
// share a process; ImGui calls are only valid inside OnGUI and overlays.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/WorldService.h"

struct ImGuiContext;
struct ImFont;
struct ImGuiStyle;

namespace kestrow {

class GuiPanel;
class InputService;
class UiRenderer;
class World;

// Sizes are those of a 720-line screen; taller screens scale them (UiService::scale).
struct UiOptions {
    std::string fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    float fontSize = 18;
    // Titles, headings and the placeholders' initials.
    std::string largeFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    float largeFontSize = 24;
};

class UiService : public WorldService {
  public:
    UiService(World& world, InputService& input, UiOptions options = {});
    ~UiService() override;
    UiService(const UiService&) = delete;
    UiService& operator=(const UiService&) = delete;

    void Render() override;
    void Shutdown() override;

    ImGuiContext* context() const { return context_; }
    ImFont* font() const { return font_; }
    ImFont* largeFont() const { return largeFont_; }
    // The look of every window (colours, rounding, padding), applied at scale 1 and
    // then scaled; it stays until replaced.
    void SetTheme(std::function<void(ImGuiStyle&)> theme);
    // Fonts and sizes grow with the screen: its height over 720 lines, in quarter
    // steps between 1 and 3, so a 4K screen reads like a 720p one.
    float scale() const { return scale_; }
    static float ScaleFor(float screenHeight);
    // The scale of the UI service whose frame runs now (1 outside a frame).
    static float CurrentScale();
    void SetRenderer(std::unique_ptr<UiRenderer> renderer);
    // A widget function outside any component (touch buttons, debug views, tests).
    int AddOverlay(std::function<void()> gui);
    void RemoveOverlay(int id);
    // A text field has the keyboard focus (as of the last frame).
    bool AnyInputActive() const;
    uint64_t frameCount() const { return frames_; }

  private:
    void LoadFonts();
    void ApplyScale(float scale);
    void FeedInput();
    void ReportToInput();
    void CollectPanels();
    void RunOverlays();
    void DrawTouchButtons();
    bool HitsWidget(float x, float y) const;

    World& world_;
    InputService& input_;
    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    ImFont* largeFont_ = nullptr;
    UiOptions options_;
    std::function<void(ImGuiStyle&)> theme_;
    float scale_ = 1;
    std::unique_ptr<UiRenderer> renderer_;
    std::vector<GuiPanel*> panels_;
    std::vector<std::pair<int, std::function<void()>>> overlays_;
    int lastOverlayId_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace kestrow
