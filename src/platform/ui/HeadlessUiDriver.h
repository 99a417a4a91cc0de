#pragma once
// Drives a world's widgets without a window, for tests of panels: it adds the
// input and UI services when the world lacks them, runs frames of 1/60 s and
// plays pointer and key input the way a user would, one frame per step, so
// that ImGui sees every press, motion and release.
//
//   World world;
//   HeadlessUiDriver ui(world);
//   Vector2 use;
//   ui.SetGui([&] {
//       ImGui::Begin("Bag");
//       clicked = ImGui::Button("Use");
//       use = HeadlessUiDriver::LastItemCenter();
//       ImGui::End();
//   });
//   ui.Frame();
//   ui.Click(use);
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/MathUtil.h"
#include "platform/input/InputService.h"
#include "platform/input/KeyCode.h"

namespace kestrow {

class UiService;
class World;

class HeadlessUiDriver {
  public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    explicit HeadlessUiDriver(World& world, Vector2 screenSize = {1280, 720});
    ~HeadlessUiDriver();
    HeadlessUiDriver(const HeadlessUiDriver&) = delete;
    HeadlessUiDriver& operator=(const HeadlessUiDriver&) = delete;

    World& world() { return world_; }
    InputService& input() { return *input_; }
    UiService& ui() { return *ui_; }

    // Widgets drawn every frame from now on, besides the world's panels.
    void SetGui(std::function<void()> gui) { gui_ = std::move(gui); }
    // One world frame; with `gui`, that function replaces the current one first.
    void Frame(std::function<void()> gui);
    void Frame();
    void Frames(int count);

    void MoveTo(const Vector2& position);  // moves, then one frame
    void Press(MouseButton button = MouseButton::Left);
    void Release(MouseButton button = MouseButton::Left);
    void Click(const Vector2& at, MouseButton button = MouseButton::Left);
    // Press at `from`, move there in `steps` frames, release at `to`.
    void Drag(const Vector2& from, const Vector2& to, MouseButton button = MouseButton::Left,
              int steps = 5);
    void Type(std::string_view text);
    void Tap(KeyCode key);

    // Inside a GUI function, right after an item: the centre of that item on
    // the screen, where a test then points.
    static Vector2 LastItemCenter();

  private:
    World& world_;
    InputService* input_;
    UiService* ui_;
    int overlay_ = 0;
    std::function<void()> gui_;
};

}  // namespace kestrow
