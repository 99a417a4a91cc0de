/*
 * Turns queued input events into state that can be polled for one frame. The event methods only
 * append to a queue; EarlyUpdate clears the last frame's edges and deltas, lets the source add its
 * events, applies the queue in order and then computes the axes from the result. Held state
 * survives from frame to frame, while edges, deltas and text last for one. Virtual buttons store
 * only their touch state and look up keys and pad buttons when asked.
 */
#include "platform/input/InputService.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/World.h"

namespace kestrow {

namespace {

InputAxis KeyAxis(std::string name, std::vector<KeyCode> positive, std::vector<KeyCode> negative) {
    InputAxis axis;
    axis.name = std::move(name);
    axis.positive = std::move(positive);
    axis.negative = std::move(negative);
    return axis;
}

// Here sensitivity is a plain factor on the frame's movement, not a speed as it is for key axes.
InputAxis PointerAxis(std::string name, AxisSource source, float scale) {
    InputAxis axis;
    axis.name = std::move(name);
    axis.source = source;
    axis.sensitivity = scale;
    return axis;
}

VirtualButton TouchButton(std::string name, std::vector<KeyCode> keys, Vector2 min, Vector2 size,
                          std::string label) {
    VirtualButton b;
    b.name = std::move(name);
    b.keys = std::move(keys);
    b.areaMin = min;
    // Areas are fractions of the screen: a minimum x of 0.87 and a width of 0.11 end at 0.98.
    b.areaMax = min + size;
    b.label = std::move(label);
    return b;
}

// Eases a key axis towards its target the way a stick would move.
float Follow(const InputAxis& axis, float dt) {
    float target = axis.raw;
    float value = axis.value;
    // Snapping drops the old lean on a reversal: going from -0.6 to a target of 1 starts at 0,
    // which at 3 units per second saves 0.2 seconds.
    if (axis.snap && target != 0 && value != 0 && (target > 0) != (value > 0)) value = 0;
    float rate = target == 0 ? axis.gravity : axis.sensitivity;
    return math::MoveTowards(value, target, rate * dt);
}

}  // namespace

InputService::InputService(World& world) : world_(world) {
    queue_.reserve(64);
    touches_.reserve(10);
    DefineDefaults();
}

void InputService::DefineDefaults() {
    using K = KeyCode;
    axes_.push_back(KeyAxis("Horizontal", {K::D, K::RightArrow}, {K::A, K::LeftArrow}));
    // back() is the axis pushed just above, so each pad setting must stay directly after its own
    // push.
    axes_.back().padAxis = PadAxis::LeftX;
    axes_.push_back(KeyAxis("Vertical", {K::W, K::UpArrow}, {K::S, K::DownArrow}));
    axes_.back().padAxis = PadAxis::LeftY;
    axes_.push_back(KeyAxis("Horizontal2", {K::E}, {K::Q}));
    axes_.push_back(PointerAxis("Mouse X", AxisSource::MouseX, kMouseAxisPerPixel));
    axes_.back().padAxis = PadAxis::RightX;
    // At a full lean and a frame of 0.02 seconds this adds 60 * 0.02 = 1.2, as much as 12 pixels
    // of mouse movement.
    axes_.back().padScale = kStickAxisPerSecond;
    axes_.push_back(PointerAxis("Mouse Y", AxisSource::MouseY, kMouseAxisPerPixel));
    axes_.back().padAxis = PadAxis::RightY;
    axes_.back().padScale = kStickAxisPerSecond;
    axes_.push_back(PointerAxis("Mouse ScrollWheel", AxisSource::ScrollWheel, kScrollAxisPerNotch));
    // Touch layout: the thumb buttons on the right, the bag at the top left.
    Vector2 size{0.11f, 0.15f};
    // Lookups use the first string, not the label: asking for "Bag" finds nothing.
    buttons_.push_back(TouchButton("Jump", {K::Space}, {0.87f, 0.80f}, size, "Jump"));
    buttons_.push_back(TouchButton("Crouch", {K::C}, {0.75f, 0.80f}, size, "Crouch"));
    buttons_.push_back(TouchButton("Use", {K::F}, {0.87f, 0.62f}, size, "Use"));
    buttons_.push_back(TouchButton("razvertka", {K::R}, {0.75f, 0.62f}, size, "Reload"));
    buttons_.push_back(TouchButton("inventory", {K::Tab}, {0.02f, 0.03f}, size, "Bag"));
}

void InputService::EarlyUpdate() {
    // Must come before the events are applied, or it would wipe the edges they set.
    BeginFrame();
    // The source adds to the queue through the public event methods, so it has to finish before
    // the loop walks the queue.
    if (source_) source_();
    size_t textOffset = 0;
    for (const Event& e : queue_)
        Apply(e, textOffset);
    queue_.clear();
    // Cleared together with the queue, because the text offset starts again at 0 in the next
    // frame.
    pendingText_.clear();
    UpdateAxes(world_.deltaTime());
}

void InputService::BeginFrame() {
    down_.reset();
    up_.reset();
    padDown_.reset();
    padUp_.reset();
    for (ButtonState& b : mouse_)
        b.down = b.up = false;
    mouseDelta_ = {0, 0};
    scroll_ = 0;
    text_.clear();
    // A touch that ended stays in the list for the rest of its frame so that readers can see it
    // end; it is dropped here, one frame later.
    std::erase_if(touches_, [](const Touch& t) { return !t.active(); });
    for (Touch& t : touches_) {
        // A finger that sends no event this frame keeps this phase; Apply overwrites it for the
        // others.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    for (VirtualButton& b : buttons_)
        b.touchDown = b.touchUp = false;
}

void InputService::Apply(const Event& e, size_t& textOffset) {
    switch (e.type) {
        case EventType::KeyDown:
            // The edge is set only on a change, so repeated KeyDown events for a held key give one
            // press. A press and release in the same frame set both edges and leave held_ false;
            // GetKey still reports the key through down_.
            if (!held_[e.code]) down_[e.code] = true;
            held_[e.code] = true;
            break;
        case EventType::KeyUp:
            if (held_[e.code]) up_[e.code] = true;
            held_[e.code] = false;
            break;
        case EventType::MouseDown:
            if (!mouse_[e.code].held) mouse_[e.code].down = true;
            mouse_[e.code].held = true;
            break;
        case EventType::MouseUp:
            if (mouse_[e.code].held) mouse_[e.code].up = true;
            mouse_[e.code].held = false;
            break;
        case EventType::MouseMove:
            mousePosition_ = e.position;
            // Several moves in a frame add up, while the position is simply the last one.
            mouseDelta_ += e.delta;
            break;
        case EventType::Scroll:
            scroll_ += e.delta.y;
            break;
        case EventType::Text:
            // Each Text event owns the next textLength bytes: "ab" followed by "c" reads at
            // offsets 0 and 2. Text events must therefore be applied in the order they were
            // queued.
            text_.append(pendingText_, textOffset, e.textLength);
            textOffset += e.textLength;
            break;
        case EventType::PadDown:
        case EventType::PadUp:
        case EventType::PadMove:
            ApplyPad(e);
            break;
        default:
            // The three touch events arrive here, and so would any new event type without a case
            // of its own.
            ApplyTouch(e);
            break;
    }
}

void InputService::ApplyPad(const Event& e) {
    const auto i = static_cast<size_t>(e.code);
    if (e.type == EventType::PadMove) {
        // Not reset by BeginFrame: a stick keeps its lean until the next PadMove for that axis.
        pad_[i] = std::clamp(e.delta.x, -1.0f, 1.0f);
    } else if (e.type == EventType::PadDown) {
        if (!padHeld_[i]) padDown_[i] = true;
        padHeld_[i] = true;
    } else {
        if (padHeld_[i]) padUp_[i] = true;
        padHeld_[i] = false;
    }
}

// A resting stick is never quite at 0: small leans count as none.
float InputService::PadLean(const InputAxis& axis) const {
    if (axis.padAxis == PadAxis::None) return 0;
    const float lean = pad_[static_cast<size_t>(axis.padAxis)];
    // The lean is not rescaled beyond the dead zone: 0.19 gives 0 and 0.2 gives 0.2.
    return std::abs(lean) < kStickDeadZone ? 0 : lean;
}

void InputService::ApplyTouch(const Event& e) {
    touchSeen_ = true;
    // Only active touches match, so a finger id that ended earlier in this frame can begin again
    // as a new entry.
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == e.code && t.active(); });
    if (e.type == EventType::TouchBegin) {
        if (it != touches_.end()) return;  // a finger cannot land twice
        Touch touch{e.code, e.position, {0, 0}, TouchPhase::Began};
        touches_.push_back(touch);
        PressTouchButtons(touch);
        return;
    }
    if (it == touches_.end()) return;
    // Must run before the position is overwritten. Moves from x 100 to 110 and then 115 add up to
    // a delta of 15.
    it->deltaPosition += e.position - it->position;
    it->position = e.position;
    if (e.type == EventType::TouchEnd) {
        it->phase = TouchPhase::Ended;
        ReleaseTouchButtons(e.code);
    } else if (it->phase != TouchPhase::Began) {
        // A touch that landed this frame stays Began even when it also moves, so its start is not
        // lost.
        it->phase = TouchPhase::Moved;
    }
}

void InputService::PressTouchButtons(const Touch& touch) {
    // Converts pixels to the fractions used by the areas; the lower bound of 1 avoids dividing by
    // a zero window size. On a 1280 by 720 screen, (1152, 612) becomes (0.9, 0.85), which lies
    // inside Jump.
    Vector2 p = touch.position / glm::max(screenSize_, Vector2(1, 1));
    for (VirtualButton& b : buttons_) {
        bool inside =
            p.x >= b.areaMin.x && p.x <= b.areaMax.x && p.y >= b.areaMin.y && p.y <= b.areaMax.y;
        // The first finger keeps the button until it lifts. As this runs only when a touch begins,
        // sliding onto a button does not press it.
        if (!inside || b.fingerId >= 0) continue;
        b.fingerId = touch.fingerId;
        b.touchDown = true;
    }
}

void InputService::ReleaseTouchButtons(int fingerId) {
    for (VirtualButton& b : buttons_) {
        if (b.fingerId != fingerId) continue;
        // -1 marks the button as free. The finger's position is not checked, so lifting it outside
        // the area releases the button too.
        b.fingerId = -1;
        b.touchUp = true;
    }
}

void InputService::UpdateAxes(float dt) {
    for (InputAxis& axis : axes_) {
        switch (axis.source) {
            case AxisSource::Keys:
                // Opposite keys held together cancel to 0, which lets the stick take over below.
                axis.raw = (AnyKeyPressed(axis.positive) ? 1.0f : 0.0f) -
                           (AnyKeyPressed(axis.negative) ? 1.0f : 0.0f);
                if (std::abs(PadLean(axis)) > std::abs(axis.raw)) axis.raw = PadLean(axis);
                // Flipped before smoothing, so the value eases towards the inverted target.
                if (axis.invert) axis.raw = -axis.raw;
                axis.value = Follow(axis, dt);
                // Skips the code after the switch, which would overwrite the smoothed value with
                // the raw one.
                continue;
            case AxisSource::MouseX:
                axis.raw = mouseDelta_.x * axis.sensitivity;
                break;
            case AxisSource::MouseY:
                // Screen y grows downwards, so moving up 10 pixels gives a delta of -10 and an
                // axis of +1.
                axis.raw = -mouseDelta_.y * axis.sensitivity;
                break;
            case AxisSource::ScrollWheel:
                axis.raw = scroll_ * axis.sensitivity;
                break;
        }
        // A stick gives a speed and needs the frame time; the mouse delta is already an amount for
        // this frame.
        axis.raw += PadLean(axis) * axis.padScale * dt;
        if (axis.invert) axis.raw = -axis.raw;
        axis.value = axis.raw;
    }
}

void InputService::PressKey(KeyCode key) {
    if (key != KeyCode::None) queue_.push_back({EventType::KeyDown, static_cast<int>(key)});
}

void InputService::ReleaseKey(KeyCode key) {
    if (key != KeyCode::None) queue_.push_back({EventType::KeyUp, static_cast<int>(key)});
}

void InputService::PressMouseButton(MouseButton button) {
    queue_.push_back({EventType::MouseDown, static_cast<int>(button)});
}

void InputService::ReleaseMouseButton(MouseButton button) {
    queue_.push_back({EventType::MouseUp, static_cast<int>(button)});
}

void InputService::MoveMouse(const Vector2& position, const Vector2& delta) {
    // Tracks the newest queued position, ahead of mousePosition_. Two MoveMouseTo calls in one
    // frame, from x 0 to 10 and then 15, queue deltas of 10 and 5 rather than 10 and 15.
    queuedMousePosition_ = position;
    queue_.push_back({EventType::MouseMove, 0, position, delta});
}

void InputService::MoveMouseTo(const Vector2& position) {
    MoveMouse(position, position - queuedMousePosition_);
}

void InputService::Scroll(float notches) {
    queue_.push_back({EventType::Scroll, 0, {0, 0}, {0, notches}});
}

void InputService::BeginTouch(int fingerId, const Vector2& position) {
    queue_.push_back({EventType::TouchBegin, fingerId, position});
}

void InputService::MoveTouch(int fingerId, const Vector2& position) {
    queue_.push_back({EventType::TouchMove, fingerId, position});
}

void InputService::EndTouch(int fingerId, const Vector2& position) {
    queue_.push_back({EventType::TouchEnd, fingerId, position});
}

void InputService::PressPadButton(PadButton button) {
    // Count is no real button and would index past the pad bitsets.
    if (button < PadButton::Count) queue_.push_back({EventType::PadDown, static_cast<int>(button)});
}

void InputService::ReleasePadButton(PadButton button) {
    if (button < PadButton::Count) queue_.push_back({EventType::PadUp, static_cast<int>(button)});
}

void InputService::MovePadAxis(PadAxis axis, float value) {
    if (axis == PadAxis::None || axis >= PadAxis::Count) return;
    // The lean travels in delta.x, where ApplyPad reads it.
    queue_.push_back({EventType::PadMove, static_cast<int>(axis), {0, 0}, {value, 0}});
}

void InputService::EnterText(std::string_view utf8) {
    pendingText_.append(utf8);
    // The length is in bytes, not characters, and must match what was just appended.
    queue_.push_back({EventType::Text, 0, {0, 0}, {0, 0}, utf8.size()});
}

bool InputService::AnyKeyDown(std::span<const KeyCode> keys) const {
    return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return GetKeyDown(k); });
}

bool InputService::AnyKeyPressed(std::span<const KeyCode> keys) const {
    return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return GetKey(k); });
}

const InputAxis& InputService::Axis(std::string_view name) const {
    for (const InputAxis& axis : axes_)
        if (axis.name == name) return axis;
    assert(false &&
           "no such input axis: use Horizontal, Vertical, Horizontal2, Mouse X, Mouse Y or "
           "Mouse ScrollWheel");
    // Static, so the returned reference outlives the call.
    static const InputAxis kNone;  // reads 0 in a release build
    return kNone;
}

float InputService::GetAxis(std::string_view name) const {
    return Axis(name).value;
}

float InputService::GetAxisRaw(std::string_view name) const {
    return Axis(name).raw;
}

// The pointer leads into buttons_, so adding a button may invalidate it. An unknown name gives
// null, which the button queries report as false.
const VirtualButton* InputService::Button(std::string_view name) const {
    for (const VirtualButton& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

bool InputService::AnyPadDown(const std::vector<PadButton>& buttons) const {
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](PadButton p) { return padDown_[PadIndex(p)]; });
}

bool InputService::AnyPadHeld(const std::vector<PadButton>& buttons) const {
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](PadButton p) { return GetPadButton(p); });
}

bool InputService::AnyPadUp(const std::vector<PadButton>& buttons) const {
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](PadButton p) { return padUp_[PadIndex(p)]; });
}

bool InputService::GetButton(std::string_view name) const {
    const VirtualButton* b = Button(name);
    // touchDown covers a tap that began and ended within one frame, when fingerId is already -1
    // again.
    return b && (b->fingerId >= 0 || b->touchDown || AnyKeyPressed(b->keys) ||
                 AnyPadHeld(b->padButtons));
}

bool InputService::GetButtonDown(std::string_view name) const {
    const VirtualButton* b = Button(name);
    return b && (b->touchDown || AnyKeyDown(b->keys) || AnyPadDown(b->padButtons));
}

bool InputService::GetButtonUp(std::string_view name) const {
    const VirtualButton* b = Button(name);
    if (!b) return false;
    // One source is enough: with two keys bound, lifting one reports an up edge while the other
    // still holds the button.
    return b->touchUp || AnyPadUp(b->padButtons) ||
           std::any_of(b->keys.begin(), b->keys.end(), [&](KeyCode k) { return GetKeyUp(k); });
}

void InputService::SetButtonKeys(std::string_view name, std::vector<KeyCode> keys,
                                 std::vector<PadButton> padButtons) {
    for (VirtualButton& b : buttons_) {
        if (b.name != name) continue;
        b.keys = std::move(keys);
        // Both lists are replaced, so an empty padButtons removes the pad bindings.
        b.padButtons = std::move(padButtons);
        return;
    }
    VirtualButton added;
    added.name = std::string(name);
    added.keys = std::move(keys);
    added.padButtons = std::move(padButtons);
    buttons_.push_back(std::move(added));
}

// Unlike Axis, an unknown name does not assert: it gives null, and the setters then do nothing.
InputAxis* InputService::MutableAxis(std::string_view name) {
    for (InputAxis& axis : axes_)
        if (axis.name == name) return &axis;
    return nullptr;
}

void InputService::SetAxisKeys(std::string_view name, std::vector<KeyCode> positive,
                               std::vector<KeyCode> negative) {
    if (InputAxis* axis = MutableAxis(name)) {
        axis->positive = std::move(positive);
        axis->negative = std::move(negative);
    }
}

void InputService::SetAxisInverted(std::string_view name, bool inverted) {
    if (InputAxis* axis = MutableAxis(name)) axis->invert = inverted;
}

void InputService::DefineButton(VirtualButton button) {
    auto same = [&](const VirtualButton& b) { return b.name == button.name; };
    // The search reads button.name by reference, so it has to finish before button is moved from.
    auto it = std::find_if(buttons_.begin(), buttons_.end(), same);
    if (it == buttons_.end())
        buttons_.push_back(std::move(button));
    else
        *it = std::move(button);
}

int InputService::touchCount() const {
    return static_cast<int>(
        std::count_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.active(); }));
}

bool InputService::IsPointInScreen(const Vector2& p) const {
    return p.x >= 0 && p.x <= screenSize_.x && p.y >= 0 && p.y <= screenSize_.y;
}

float InputService::GetAxisRawScrollUniversal() const {
    float raw = GetAxisRaw("Mouse ScrollWheel");
    // Only the sign counts: three notches give a raw 0.3 and return 1.
    return raw < 0 ? -1.0f : raw > 0 ? 1.0f : 0.0f;
}

float InputService::GetPinch() const {
    // Also ensures that the loop below fills both entries of pair and no more.
    if (touchCount() != 2) return 0;
    const Touch* pair[2];
    int n = 0;
    for (const Touch& t : touches_)
        if (t.active()) pair[n++] = &t;
    Vector2 a = pair[0]->position, b = pair[1]->position;
    // Subtracting each delta restores the earlier positions: fingers that were 100 pixels apart
    // and are now 130 apart return 30.
    Vector2 aBefore = a - pair[0]->deltaPosition, bBefore = b - pair[1]->deltaPosition;
    return glm::distance(a, b) - glm::distance(aBefore, bBefore);
}

float InputService::GetZoomUniversal() const {
    // mousePresent_ starts out true, so pinching counts only after SetMousePresent(false).
    if (mousePresent_) return GetAxisRawScrollUniversal();
    if (touchSeen_) return GetPinch();
    return 0;
}

void InputService::SetUserInterfaceState(bool pointerOverWidget, bool widgetHoldsInput,
                                         bool textFocused) {
    pointerOverWidget_ = pointerOverWidget;
    widgetHoldsInput_ = widgetHoldsInput;
    textFocused_ = textFocused;
}

bool InputService::IsCursorOverUserInterface() const {
    if (pointerOverWidget_ || widgetHoldsInput_) return true;
    // Calling an empty std::function would throw, so without a hit test touches count as off the
    // widgets.
    if (!hitTest_) return false;
    return std::any_of(touches_.begin(), touches_.end(),
                       [&](const Touch& t) { return t.active() && hitTest_(t.position); });
}

}  // namespace kestrow
