#pragma once
// UTF-8 decoding shared by the stable hash (which hashes UTF-16 code units) and
// the network reader (which refuses texts that are not UTF-8). constexpr so that
// hashes of type names are computed by the compiler.
//
// An ill-formed sequence decodes to one U+FFFD per maximal subpart, the rule that
// common UTF-8 decoders follow, so that a hash of a damaged name matches theirs.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrow {

inline constexpr char32_t kUtf8Replacement = 0xFFFD;

struct Utf8Step {
    char32_t codePoint = 0;
    size_t length = 0;  // bytes consumed, at least 1
    bool valid = false;
};

namespace utf8_detail {

// Sequence length and the allowed range of the second byte for a lead byte;
// the narrowed ranges keep out overlong forms, surrogates and code points above U+10FFFF.
struct Lead {
    size_t length = 0;  // 0: not a lead byte
    char32_t bits = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
};

constexpr Lead ClassifyLead(uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {2, char32_t(byte & 0x1F)};
    if (byte == 0xE0) return {3, char32_t(byte & 0x0F), 0xA0, 0xBF};
    if (byte == 0xED) return {3, char32_t(byte & 0x0F), 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, char32_t(byte & 0x0F)};
    if (byte == 0xF0) return {4, char32_t(byte & 0x07), 0x90, 0xBF};
    if (byte == 0xF4) return {4, char32_t(byte & 0x07), 0x80, 0x8F};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, char32_t(byte & 0x07)};
    return {};
}

}  // namespace utf8_detail

// Decodes the code point that starts at byte `pos` (pos < text.size()).
constexpr Utf8Step DecodeUtf8(std::string_view text, size_t pos) {
    const auto first = static_cast<uint8_t>(text[pos]);
    if (first < 0x80) return {first, 1, true};
    utf8_detail::Lead lead = utf8_detail::ClassifyLead(first);
    if (lead.length == 0) return {kUtf8Replacement, 1, false};
    char32_t codePoint = lead.bits;
    for (size_t i = 1; i < lead.length; ++i) {
        if (pos + i >= text.size()) return {kUtf8Replacement, i, false};
        const auto next = static_cast<uint8_t>(text[pos + i]);
        if (next < lead.low || next > lead.high) return {kUtf8Replacement, i, false};
        codePoint = (codePoint << 6) | (next & 0x3F);
        lead.low = 0x80;
        lead.high = 0xBF;
    }
    return {codePoint, lead.length, true};
}

// Byte offset of the first ill-formed sequence, or text.size() when the text is UTF-8.
constexpr size_t FindInvalidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const Utf8Step step = DecodeUtf8(text, pos);
        if (!step.valid) return pos;
        pos += step.length;
    }
    return pos;
}

constexpr bool IsValidUtf8(std::string_view text) {
    return FindInvalidUtf8(text) == text.size();
}

}  // namespace kestrow
