#pragma once
// What the player pressed this frame: keys, mouse, touches, the named axes and
// the virtual buttons. Client side, and in any world that a test or a bot
// drives with synthetic input; nothing here knows SDL.
//
// Input arrives as events (PressKey, MoveMouse, BeginTouch, ...) that are
// queued and take effect when the next frame begins (EarlyUpdate), so "went
// down this frame" means the same for SDL and for a test that presses a key
// between two world steps. On a client the window installs an event source
// that is asked for the frame's SDL events at that moment.
//
// A key, mouse button or virtual button that went down in a frame reads as
// held for that frame even when it came up again before the frame began: a
// click shorter than a frame is one press for everything that polls "held".
//
// Screen positions are pixels from the top-left corner (as SDL and ImGui
// count them). The axes are "Horizontal" (A/D, arrows), "Vertical" (W/S,
// arrows), "Horizontal2" (Q/E: turning with keys), "Mouse X", "Mouse Y"
// (0.1 per pixel, Y positive upwards) and "Mouse ScrollWheel" (0.1 per notch,
// positive away from the user). A game controller's left stick drives
// "Horizontal" and "Vertical", its right stick "Mouse X" and "Mouse Y"; its
// buttons press the virtual buttons that list them.
#include <bitset>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/engine/WorldService.h"
#include "platform/input/InputAxis.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/input/VirtualButton.h"

namespace kestrow {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

class InputService : public WorldService {
  public:
    static constexpr int kMouseButtonCount = 3;
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kScrollAxisPerNotch = 0.1f;
    // A stick leant fully turns the view like the mouse moved this many
    // pixels' worth of axis per second.
    static constexpr float kStickAxisPerSecond = 60;
    static constexpr float kStickDeadZone = 0.2f;

    explicit InputService(World& world);

    // Begins the frame: clears last frame's edges and deltas, pulls the event
    // source, applies every queued event, then updates axes and buttons.
    void EarlyUpdate() override;
    // Called at the start of every frame to queue that frame's events (SDL).
    void SetEventSource(std::function<void()> source) { source_ = std::move(source); }

    // Events; each takes effect when the next frame begins.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void PressMouseButton(MouseButton button);
    void ReleaseMouseButton(MouseButton button);
    // The pointer is at `position`, having moved by `delta` (relative motion
    // still counts while the cursor is locked and the position stands still).
    void MoveMouse(const Vector2& position, const Vector2& delta);
    void MoveMouseTo(const Vector2& position);
    void Scroll(float notches);
    void BeginTouch(int fingerId, const Vector2& position);
    void MoveTouch(int fingerId, const Vector2& position);
    void EndTouch(int fingerId, const Vector2& position);
    void EnterText(std::string_view utf8);
    // A game controller's button, and a stick's lean (-1..1, up and right positive).
    void PressPadButton(PadButton button);
    void ReleasePadButton(PadButton button);
    void MovePadAxis(PadAxis axis, float value);
    // Immediate: the window's size in pixels.
    void SetScreenSize(const Vector2& size) { screenSize_ = size; }
    void SetMousePresent(bool present) { mousePresent_ = present; }

    // Keys and mouse.
    bool GetKey(KeyCode key) const { return held_[Index(key)] || down_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
    bool anyKey() const { return held_.any() || down_.any(); }
    bool anyKeyDown() const { return down_.any(); }
    // True when a key of the list went down this frame / is held; list order, first hit.
    bool AnyKeyDown(std::span<const KeyCode> keys) const;
    bool AnyKeyPressed(std::span<const KeyCode> keys) const;
    bool AnyKeyDown(std::initializer_list<KeyCode> keys) const {
        return AnyKeyDown(std::span<const KeyCode>(keys.begin(), keys.size()));
    }
    bool AnyKeyPressed(std::initializer_list<KeyCode> keys) const {
        return AnyKeyPressed(std::span<const KeyCode>(keys.begin(), keys.size()));
    }
    bool GetMouseButton(MouseButton b) const {
        return mouse_[Index(b)].held || mouse_[Index(b)].down;
    }
    bool GetMouseButtonDown(MouseButton b) const { return mouse_[Index(b)].down; }
    bool GetMouseButtonUp(MouseButton b) const { return mouse_[Index(b)].up; }
    const Vector2& mousePosition() const { return mousePosition_; }
    const Vector2& mouseDelta() const { return mouseDelta_; }
    float scrollDelta() const { return scroll_; }
    bool mousePresent() const { return mousePresent_; }
    // Text typed this frame (UTF-8), for text fields.
    const std::string& textInput() const { return text_; }

    // Named axes; asking for an axis that does not exist is a programming error.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    const std::vector<InputAxis>& axes() const { return axes_; }

    // Virtual buttons: their keys or a finger on their touch area.
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    const std::vector<VirtualButton>& virtualButtons() const { return buttons_; }
    // Replaces the keys and touch area of a button, or adds a new button.
    void DefineButton(VirtualButton button);
    // Rebinding: new keys and pad buttons for a button (its touch area stays;
    // an unknown name adds a button without one), new keys for an axis.
    void SetButtonKeys(std::string_view name, std::vector<KeyCode> keys,
                       std::vector<PadButton> padButtons);
    void SetAxisKeys(std::string_view name, std::vector<KeyCode> positive,
                     std::vector<KeyCode> negative);
    void SetAxisInverted(std::string_view name, bool inverted);
    bool GetPadButton(PadButton b) const { return padHeld_[PadIndex(b)] || padDown_[PadIndex(b)]; }
    bool GetPadButtonDown(PadButton b) const { return padDown_[PadIndex(b)]; }
    float padAxis(PadAxis axis) const { return pad_[static_cast<size_t>(axis)]; }

    // Touches of this frame, including those that ended in it.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const;
    // Once any touch was seen the device has a touch screen: touch buttons show.
    bool touchSupported() const { return touchSeen_; }

    const Vector2& screenSize() const { return screenSize_; }
    bool IsPointInScreen(const Vector2& point) const;

    // The scroll axis reduced to its sign: -1, 0 or 1.
    float GetAxisRawScrollUniversal() const;
    // Change of the distance between two fingers since the last frame, in
    // pixels (positive when they spread); 0 unless exactly two touches are active.
    float GetPinch() const;
    // The wheel with a mouse, else the pinch on a touch screen, else 0.
    float GetZoomUniversal() const;

    // The UI service tells each frame whether the pointer is over a widget and
    // whether a widget holds the input (is being clicked, dragged, typed in).
    void SetUserInterfaceState(bool pointerOverWidget, bool widgetHoldsInput, bool textFocused);
    // Tests a screen point against the widgets on screen (for touches).
    void SetUserInterfaceHitTest(std::function<bool(const Vector2&)> hitTest) {
        hitTest_ = std::move(hitTest);
    }
    bool IsCursorOverUserInterface() const;
    // A text field has the keyboard focus: game keys should be ignored.
    bool AnyInputActive() const { return textFocused_; }

    // Locked: the cursor is hidden and held in the window's centre; only
    // relative motion arrives. The window applies it.
    void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
    bool cursorLocked() const { return cursorLocked_; }

  private:
    enum class EventType {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        Scroll,
        TouchBegin,
        TouchMove,
        TouchEnd,
        Text,
        PadDown,
        PadUp,
        PadMove
    };
    struct Event {
        EventType type;
        int code = 0;  // key, mouse button or finger id
        Vector2 position{0, 0};
        Vector2 delta{0, 0};
        size_t textLength = 0;  // bytes of pendingText_ that belong to this event
    };
    struct ButtonState {
        bool held = false, down = false, up = false;
    };

    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    static size_t Index(MouseButton b) { return static_cast<size_t>(b); }
    static size_t PadIndex(PadButton b) { return static_cast<size_t>(b); }
    void ApplyPad(const Event& e);
    bool AnyPadDown(const std::vector<PadButton>& buttons) const;
    bool AnyPadHeld(const std::vector<PadButton>& buttons) const;
    bool AnyPadUp(const std::vector<PadButton>& buttons) const;
    float PadLean(const InputAxis& axis) const;
    InputAxis* MutableAxis(std::string_view name);
    void BeginFrame();
    void Apply(const Event& e, size_t& textOffset);
    void ApplyTouch(const Event& e);
    void PressTouchButtons(const Touch& touch);
    void ReleaseTouchButtons(int fingerId);
    void UpdateAxes(float dt);
    const InputAxis& Axis(std::string_view name) const;
    const VirtualButton* Button(std::string_view name) const;
    void DefineDefaults();

    World& world_;
    std::function<void()> source_;
    std::vector<Event> queue_;
    std::string pendingText_;
    std::bitset<kKeyCodeCount> held_, down_, up_;
    std::bitset<kPadButtonCount> padHeld_, padDown_, padUp_;
    float pad_[kPadAxisCount] = {};
    ButtonState mouse_[kMouseButtonCount];
    Vector2 mousePosition_{0, 0};
    Vector2 queuedMousePosition_{0, 0};
    Vector2 mouseDelta_{0, 0};
    float scroll_ = 0;
    std::string text_;
    std::vector<Touch> touches_;
    std::vector<InputAxis> axes_;
    std::vector<VirtualButton> buttons_;
    Vector2 screenSize_{1280, 720};
    std::function<bool(const Vector2&)> hitTest_;
    bool mousePresent_ = true;
    bool touchSeen_ = false;
    bool pointerOverWidget_ = false;
    bool widgetHoldsInput_ = false;
    bool textFocused_ = false;
    bool cursorLocked_ = false;
};

}  // namespace kestrow
