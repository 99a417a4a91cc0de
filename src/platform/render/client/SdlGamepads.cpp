/*
 * Feeds controller events to the input service. Handle sorts them by type: plugging in and out go
 * to Open and Close, which keep pads_ in step with the handles SDL has open, buttons pass through
 * FromSdl, and axis values are scaled by Lean before they become stick moves or trigger presses.
 */
#include "platform/render/client/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/engine/Logger.h"
#include "platform/input/InputService.h"

namespace kestrow {

namespace {

constexpr float kTriggerPress = 0.5f;

PadButton FromSdl(Uint8 button) {
    // Indexed by SDL's button number, so the order must follow SDL's own. Numbers past the D-pad's
    // right, such as 15, give Count, as the guide button does.
    static constexpr std::array<PadButton, SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1> kMap = {
        PadButton::A,
        PadButton::B,
        PadButton::X,
        PadButton::Y,
        PadButton::Back,
        PadButton::Count,  // the guide button
        PadButton::Start,
        PadButton::LeftStick,
        PadButton::RightStick,
        PadButton::LeftShoulder,
        PadButton::RightShoulder,
        PadButton::DPadUp,
        PadButton::DPadDown,
        PadButton::DPadLeft,
        PadButton::DPadRight};
    return button < kMap.size() ? kMap[button] : PadButton::Count;
}

// Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, so the clamp
// keeps the result within -1 to 1.
float Lean(Sint16 value) {
    return std::max(static_cast<float>(value) / 32767.0f, -1.0f);
}

}  // namespace

SdlGamepads::SdlGamepads(InputService& input, Logger& log) : input_(input), log_(log) {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) log_.Warning(std::string("no game controllers: ") + SDL_GetError());
}

SdlGamepads::~SdlGamepads() {
    // Pads are closed while the subsystem that opened them still runs.
    for (void* pad : pads_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    pads_.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    log_.Info(std::string("game controller: ") + (name ? name : "unnamed"));
}

// SDL names a removed pad by instance id, not by the device index Open receives, so the open
// handles are asked for theirs. The match is closed as its pointer leaves pads_, so the destructor
// can't close it again.
void SdlGamepads::Close(int instanceId) {
    std::erase_if(pads_, [&](void* pad) {
        auto* controller = static_cast<SDL_GameController*>(pad);
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) != instanceId)
            return false;
        SDL_GameControllerClose(controller);
        return true;
    });
}

void SdlGamepads::Trigger(int axis, float value) {
    const int i = axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? 0 : 1;
    const bool held = value > kTriggerPress;
    // One pull sends many values, but only a crossing of the threshold is passed on. From rest,
    // 0.4, 0.6, 0.9, 0.5 presses at 0.6 and releases at 0.5, as exactly half isn't held.
    if (held == triggerHeld_[i]) return;
    triggerHeld_[i] = held;
    const MouseButton button = i == 0 ? MouseButton::Left : MouseButton::Right;
    held ? input_.PressMouseButton(button) : input_.ReleaseMouseButton(button);
}

void SdlGamepads::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            return Open(e.cdevice.which);
        case SDL_CONTROLLERDEVICEREMOVED:
            return Close(e.cdevice.which);
        case SDL_CONTROLLERBUTTONDOWN:
            return input_.PressPadButton(FromSdl(e.cbutton.button));
        case SDL_CONTROLLERBUTTONUP:
            return input_.ReleasePadButton(FromSdl(e.cbutton.button));
        case SDL_CONTROLLERAXISMOTION:
            break;
        default:
            return;
    }
    const float lean = Lean(e.caxis.value);
    switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return input_.MovePadAxis(PadAxis::LeftX, lean);
        case SDL_CONTROLLER_AXIS_LEFTY:  // SDL counts down as positive
            return input_.MovePadAxis(PadAxis::LeftY, -lean);
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return input_.MovePadAxis(PadAxis::RightX, lean);
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return input_.MovePadAxis(PadAxis::RightY, -lean);
        default:
            return Trigger(e.caxis.axis, lean);
    }
}

}  // namespace kestrow
