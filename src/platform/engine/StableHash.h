#pragma once
// The game's name hash: stable across runs, processes and platforms, unlike
// std::hash. Item definitions are keyed by it and message ids are its low 16 bits,
// so it must agree bit for bit with every other build of the game, on every
// platform; the rule is defined over UTF-16 code units, so UTF-8 names are decoded first.
#include <cstdint>
#include <string_view>

#include "platform/engine/Utf8.h"

namespace kestrow {

// h = 23, then h = h * 31 + c for every UTF-16 code unit c, wrapping at 32 bits.
constexpr int32_t GetStableHashCode(std::string_view utf8) {
    uint32_t hash = 23;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const Utf8Step step = DecodeUtf8(utf8, pos);
        pos += step.length;
        if (step.codePoint < 0x10000) {
            hash = hash * 31 + step.codePoint;
            continue;
        }
        const char32_t offset = step.codePoint - 0x10000;
        hash = hash * 31 + (0xD800 + (offset >> 10));
        hash = hash * 31 + (0xDC00 + (offset & 0x3FF));
    }
    return static_cast<int32_t>(hash);
}

}  // namespace kestrow
