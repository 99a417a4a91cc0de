#pragma once
// The keys the game can read, independent of SDL so that headless worlds and
// tests can press them. Templates name keys by their text ("LeftAlt", "C",
// "Alpha1"); the client maps SDL scancodes onto these.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/FieldParser.h"

namespace kestrow {

enum class KeyCode : uint16_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Tab,
    Return,
    Escape,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    BackQuote,
    Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "LeftAlt" for KeyCode::LeftAlt; empty for None or an out-of-range value.
std::string_view KeyCodeName(KeyCode key);
// The key with that name, or None.
KeyCode KeyCodeFromName(std::string_view name);

template <>
struct FieldParser<KeyCode> {
    static bool Parse(const nlohmann::json& j, KeyCode& out, std::string& error) {
        if (!j.is_string()) return (error = "expected a key name such as \"LeftAlt\"", false);
        KeyCode key = KeyCodeFromName(j.get<std::string>());
        if (key == KeyCode::None) return (error = "unknown key " + j.get<std::string>(), false);
        out = key;
        return true;
    }
};

}  // namespace kestrow
