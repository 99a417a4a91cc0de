/*
 * Converts between key codes and their text names through one table indexed by the enumeration's
 * value. A key added to the enumeration needs its name at the same place in the table, or the
 * names after it shift.
 */
#include "platform/input/KeyCode.h"

#include <array>

namespace kestrow {

namespace {

// In the order of the enumeration; checked by a test that walks every key.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "",          "A",          "B",           "C",
    "D",         "E",          "F",           "G",
    "H",         "I",          "J",           "K",
    "L",         "M",          "N",           "O",
    "P",         "Q",          "R",           "S",
    "T",         "U",          "V",           "W",
    "X",         "Y",          "Z",           "Alpha0",
    "Alpha1",    "Alpha2",     "Alpha3",      "Alpha4",
    "Alpha5",    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",    "Space",      "Tab",         "Return",
    "Escape",    "Backspace",  "Delete",      "Insert",
    "Home",      "End",        "PageUp",      "PageDown",
    "UpArrow",   "DownArrow",  "LeftArrow",   "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",   "F1",          "F2",
    "F3",        "F4",         "F5",          "F6",
    "F7",        "F8",         "F9",          "F10",
    "F11",       "F12",        "Minus",       "Equals",
    "Comma",     "Period",     "Slash",       "BackQuote",
};

}  // namespace

// The bounds check covers KeyCode::Count and casts from larger numbers, which would read past the
// table.
std::string_view KeyCodeName(KeyCode key) {
    auto index = static_cast<size_t>(key);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

// A linear, case-sensitive search: "Alpha0" gives index 27, "alpha0" gives None. It starts at 1
// because slot 0 is None's empty name.
KeyCode KeyCodeFromName(std::string_view name) {
    if (name.empty()) return KeyCode::None;
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

}  // namespace kestrow
