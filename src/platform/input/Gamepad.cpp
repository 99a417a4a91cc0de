/*
 * Maps a pad button to its name by using the enum's value as an index into a table of string
 * literals, so the returned view never dangles.
 */
#include "platform/input/Gamepad.h"

#include <array>

namespace kestrow {

std::string_view PadButtonName(PadButton button) {
    // The order must follow PadButton exactly, as position is the only link between them. An entry
    // too many does not compile; a missing one leaves an empty name at the end.
    static constexpr std::array<std::string_view, kPadButtonCount> kNames = {"A",
                                                                             "B",
                                                                             "X",
                                                                             "Y",
                                                                             "Back",
                                                                             "Start",
                                                                             "LeftShoulder",
                                                                             "RightShoulder",
                                                                             "LeftStick",
                                                                             "RightStick",
                                                                             "DPadUp",
                                                                             "DPadDown",
                                                                             "DPadLeft",
                                                                             "DPadRight"};
    auto index = static_cast<size_t>(button);
    // Count has the value 14, the table's size, so it already fails this test.
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

}  // namespace kestrow
