#pragma once
// The one rule for account and character names: 1 to maxLength ASCII letters,
// digits or underscores ("^[a-zA-Z0-9_]+$"). Only ASCII passes, so the byte count is
// the UTF-16 length the limits are given in.
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace kestrow {

inline bool IsAllowedName(std::string_view name, int32_t maxLength) {
    auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    return !name.empty() && static_cast<int64_t>(name.size()) <= maxLength &&
           std::all_of(name.begin(), name.end(), allowed);
}

}  // namespace kestrow
