/*
 * Turns one SDL event at a time into a call on the input service, keeping no state between events.
 * Translate chooses the call by event type. Keys pass through FromScancode, which tries the runs
 * of neighbouring keys before the table of single ones; mouse buttons and fingers have their own
 * small converters.
 */
#include "platform/render/client/SdlInput.h"

#include <utility>

#include "platform/input/InputService.h"

namespace kestrow {

namespace {

// A run of scancodes, both ends included. The KeyCodes from firstKey on must follow one another in
// the same order, because FromScancode maps by offset.
struct Range {
    SDL_Scancode first, last;
    KeyCode firstKey;
};

// SDL orders the digit row 1 to 9 and then 0, so 0 stays out of the run and has its own entry in
// kSingles.
constexpr Range kRanges[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, KeyCode::A},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, KeyCode::Alpha1},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, KeyCode::F1},
};

// Several scancodes may share a KeyCode: both Enter keys give Return.
constexpr std::pair<SDL_Scancode, KeyCode> kSingles[] = {
    {SDL_SCANCODE_0, KeyCode::Alpha0},
    {SDL_SCANCODE_SPACE, KeyCode::Space},
    {SDL_SCANCODE_TAB, KeyCode::Tab},
    {SDL_SCANCODE_RETURN, KeyCode::Return},
    {SDL_SCANCODE_KP_ENTER, KeyCode::Return},
    {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
    {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
    {SDL_SCANCODE_DELETE, KeyCode::Delete},
    {SDL_SCANCODE_INSERT, KeyCode::Insert},
    {SDL_SCANCODE_HOME, KeyCode::Home},
    {SDL_SCANCODE_END, KeyCode::End},
    {SDL_SCANCODE_PAGEUP, KeyCode::PageUp},
    {SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
    {SDL_SCANCODE_UP, KeyCode::UpArrow},
    {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
    {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
    {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
    {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
    {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
    {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
    {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
    {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
    {SDL_SCANCODE_RALT, KeyCode::RightAlt},
    {SDL_SCANCODE_MINUS, KeyCode::Minus},
    {SDL_SCANCODE_EQUALS, KeyCode::Equals},
    {SDL_SCANCODE_COMMA, KeyCode::Comma},
    {SDL_SCANCODE_PERIOD, KeyCode::Period},
    {SDL_SCANCODE_SLASH, KeyCode::Slash},
    {SDL_SCANCODE_GRAVE, KeyCode::BackQuote},
};

// For other buttons, such as the side ones, known comes back false and the returned Middle means
// nothing, so check known first.
MouseButton FromSdlButton(Uint8 button, bool& known) {
    known = true;
    if (button == SDL_BUTTON_LEFT) return MouseButton::Left;
    if (button == SDL_BUTTON_RIGHT) return MouseButton::Right;
    known = button == SDL_BUTTON_MIDDLE;
    return MouseButton::Middle;
}

// Touch coordinates come in fractions of the window.
Vector2 TouchPosition(const SDL_TouchFingerEvent& e, const InputService& input) {
    // On a 1280 by 720 screen, (0.5, 0.25) becomes (640, 180).
    return Vector2(e.x, e.y) * input.screenSize();
}

}  // namespace

KeyCode SdlInput::FromScancode(SDL_Scancode scancode) {
    // The C key lies two past A in SDL's order, so it gives the KeyCode two past KeyCode::A.
    for (const Range& r : kRanges)
        if (scancode >= r.first && scancode <= r.last)
            return static_cast<KeyCode>(static_cast<int>(r.firstKey) + (scancode - r.first));
    for (auto [code, key] : kSingles)
        if (code == scancode) return key;
    return KeyCode::None;
}

void SdlInput::Translate(const SDL_Event& e, InputService& input) {
    bool known = false;
    switch (e.type) {
        case SDL_KEYDOWN:
            // Auto-repeat is dropped, so a held key counts as one press. Keys in neither table are
            // still passed on, as KeyCode::None.
            if (!e.key.repeat) input.PressKey(FromScancode(e.key.keysym.scancode));
            break;
        case SDL_KEYUP:
            input.ReleaseKey(FromScancode(e.key.keysym.scancode));
            break;
        case SDL_MOUSEMOTION:
            // Position and movement go separately, because the movement still counts when a locked
            // cursor stays in place.
            input.MoveMouse(
                Vector2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                Vector2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseButton b = FromSdlButton(e.button.button, known);
            if (!known) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input.PressMouseButton(b);
            else
                input.ReleaseMouseButton(b);
            break;
        }
        case SDL_MOUSEWHEEL: {
            float notches = e.wheel.preciseY;
            // A flipped wheel reports the opposite sign: -1 becomes 1 here.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            input.Scroll(notches);
            break;
        }
        case SDL_FINGERDOWN:
            // The finger id is cast the same way for down, motion and up, so the three calls name
            // the same touch.
            input.BeginTouch(static_cast<int>(e.tfinger.fingerId), TouchPosition(e.tfinger, input));
            break;
        case SDL_FINGERMOTION:
            input.MoveTouch(static_cast<int>(e.tfinger.fingerId), TouchPosition(e.tfinger, input));
            break;
        case SDL_FINGERUP:
            input.EndTouch(static_cast<int>(e.tfinger.fingerId), TouchPosition(e.tfinger, input));
            break;
        case SDL_TEXTINPUT:
            // SDL sends typed text as UTF-8 apart from the key events, so one keystroke can
            // produce both a press and text.
            input.EnterText(e.text.text);
            break;
        default:
            break;
    }
}

}  // namespace kestrow
