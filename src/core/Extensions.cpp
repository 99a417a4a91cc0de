/*
 * Implements the text and navigation helpers that need no template. Blank tests and number parsing
 * share one trimming step, so they agree on what white space is.
 */
#include "core/Extensions.h"

#include <charconv>
#include <limits>

#include "platform/engine/StableHash.h"
#include "platform/navigation/NavMeshAgent.h"

namespace kestrow {

namespace {

bool IsWhiteSpace(char c) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Returns a view into the caller's text, not a copy.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool Extensions::IsNullOrWhiteSpace(std::string_view text) {
    return Trim(text).empty();
}

int32_t Extensions::GetStableHashCode(std::string_view utf8) {
    // The qualified name picks the free function; unqualified, this method would call itself
    // without end.
    return kestrow::GetStableHashCode(utf8);
}

int32_t Extensions::ToInt(std::string_view value, int32_t errVal) {
    std::string_view digits = Trim(value);
    // from_chars takes a minus sign but no plus sign, and must not see "+-1".
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-') return errVal;
    }
    int32_t result = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
    // "12a" stops before the end, "2147483648" is out of range and an empty text has no digits:
    // all three give errVal.
    if (error != std::errc() || end != digits.data() + digits.size()) return errVal;
    return result;
}

void Extensions::ResetMovement(NavMeshAgent& agent) {
    agent.ResetPath();
    agent.SetVelocity({0, 0, 0});
}

}  // namespace kestrow
