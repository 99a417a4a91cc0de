#pragma once
// The buttons and sticks of a game controller, independent of SDL (which
// names them after the common pad layout: A at the bottom, B on the right).
// Virtual buttons list the pad buttons that press them; the sticks feed the
// named axes. Stick values run from -1 to 1, up and right positive.
#include <cstdint>
#include <string_view>

namespace kestrow {

enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

enum class PadAxis : uint8_t { None, LeftX, LeftY, RightX, RightY, Count };

inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);

// "A", "LeftShoulder", ...; empty for Count.
std::string_view PadButtonName(PadButton button);

}  // namespace kestrow
