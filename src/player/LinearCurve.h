#pragma once
// A curve of (time, value) keys joined by straight lines and held flat beyond
// the first and the last key. The movement overlay fades with camera distance
// along one. Templates write it as [[0, 0.3], [15, 0.3], [20, 0]].
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/FieldParser.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

struct LinearCurve {
    std::vector<Vector2> keys;  // ascending in x

    // 0 for a curve without keys.
    float Evaluate(float x) const;
};

template <>
struct FieldParser<LinearCurve> {
    static bool Parse(const nlohmann::json& j, LinearCurve& out, std::string& error);
};

}  // namespace kestrow
