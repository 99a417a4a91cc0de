/*
 * Evaluates a piecewise-linear curve and parses one from JSON, refusing descending keys because
 * the lookup is a binary search.
 */
#include "player/LinearCurve.h"

#include <algorithm>

namespace kestrow {

float LinearCurve::Evaluate(float x) const {
    if (keys.empty()) return 0;
    if (x <= keys.front().x) return keys.front().y;
    if (x >= keys.back().x) return keys.back().y;
    // The ends have already returned, so both neighbours exist. Between keys (15, 0.3) and (20,
    // 0), x = 18 is 0.6 of the way and gives 0.12.
    auto after = std::upper_bound(keys.begin(), keys.end(), x,
                                  [](float v, const Vector2& key) { return v < key.x; });
    const Vector2& b = *after;
    const Vector2& a = *(after - 1);
    return math::Lerp(a.y, b.y, math::InverseLerp(a.x, b.x, x));
}

bool FieldParser<LinearCurve>::Parse(const nlohmann::json& j, LinearCurve& out,
                                     std::string& error) {
    std::vector<Vector2> keys;
    if (!FieldParser<std::vector<Vector2>>::Parse(j, keys, error)) return false;
    // Equal x values pass and make a step.
    if (!std::is_sorted(keys.begin(), keys.end(),
                        [](const Vector2& a, const Vector2& b) { return a.x < b.x; }))
        return (error = "curve keys must ascend in their first number", false);
    out.keys = std::move(keys);
    return true;
}

}  // namespace kestrow
