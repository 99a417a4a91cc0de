/*
 * Turns calls such as Click or Drag into changes on the world's input service, each followed by
 * one step of the world, so the UI service renders in between. Frames advance only through these
 * calls. The GUI function is held here and reached through one overlay added in the constructor,
 * which makes it replaceable between frames.
 */
#include "platform/ui/HeadlessUiDriver.h"

#include <imgui.h>

#include "platform/engine/World.h"
#include "platform/ui/UiService.h"

namespace kestrow {

HeadlessUiDriver::HeadlessUiDriver(World& world, Vector2 screenSize) : world_(world) {
    input_ = world_.service<InputService>();
    if (!input_) input_ = &world_.AddService<InputService>(world_);
    ui_ = world_.service<UiService>();
    if (!ui_) ui_ = &world_.AddService<UiService>(world_, *input_);
    input_->SetScreenSize(screenSize);
    overlay_ = ui_->AddOverlay([this] {
        if (gui_) gui_();
    });
}

HeadlessUiDriver::~HeadlessUiDriver() {
    // The overlay captures this object, and the UI service belongs to the world, so it must go
    // before the driver does.
    ui_->RemoveOverlay(overlay_);
}

void HeadlessUiDriver::Frame(std::function<void()> gui) {
    gui_ = std::move(gui);
    Frame();
}

void HeadlessUiDriver::Frame() {
    world_.Step(kFrameTime);
}

void HeadlessUiDriver::Frames(int count) {
    for (int i = 0; i < count; ++i)
        Frame();
}

void HeadlessUiDriver::MoveTo(const Vector2& position) {
    input_->MoveMouseTo(position);
    Frame();
}

void HeadlessUiDriver::Press(MouseButton button) {
    input_->PressMouseButton(button);
    Frame();
}

void HeadlessUiDriver::Release(MouseButton button) {
    input_->ReleaseMouseButton(button);
    Frame();
}

void HeadlessUiDriver::Click(const Vector2& at, MouseButton button) {
    MoveTo(at);
    Press(button);
    Release(button);
}

void HeadlessUiDriver::Drag(const Vector2& from, const Vector2& to, MouseButton button, int steps) {
    MoveTo(from);
    Press(button);
    // Counting starts at 1 because the pointer already rests on `from`: five steps from 0 to 100
    // visit 20, 40, 60, 80 and 100.
    for (int i = 1; i <= steps; ++i)
        MoveTo(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    Release(button);
}

void HeadlessUiDriver::Type(std::string_view text) {
    input_->EnterText(text);
    Frame();
}

void HeadlessUiDriver::Tap(KeyCode key) {
    input_->PressKey(key);
    Frame();
    input_->ReleaseKey(key);
    Frame();
}

Vector2 HeadlessUiDriver::LastItemCenter() {
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
}

}  // namespace kestrow
