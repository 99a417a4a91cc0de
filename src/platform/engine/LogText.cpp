/*
 * Cuts a text to its byte limit first and escapes only what is left, so a long input costs no more
 * work than a short one.
 */
#include "platform/engine/LogText.h"

#include <cstdio>

namespace kestrow {

std::string LogText::Excerpt(std::string_view text, size_t maxBytes) {
    const std::string_view shown = text.substr(0, maxBytes);
    std::string out = "\"";
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escaped[5];
            // Backslash, x, two hex digits and the terminating null fill the five bytes exactly.
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    if (shown.size() < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace kestrow
