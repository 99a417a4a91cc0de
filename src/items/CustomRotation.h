#pragma once
// One of the poses a building piece can be placed in: its turn (Euler angles in
// degrees) and the shift applied after grid snapping, so that a turned piece
// still lines up with the grid (a wall turned 90 degrees sits on the other edge).
#include "platform/engine/FieldParser.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

struct CustomRotation {
    Vector3 positionOffset{0, 0, 0};  // metres
    Vector3 rotation{0, 0, 0};        // degrees

    bool operator==(const CustomRotation&) const = default;
};

// Read from item definitions as {"positionOffset": [x, y, z], "rotation": [x, y, z]}.
template <>
struct FieldParser<CustomRotation> {
    static bool Parse(const nlohmann::json& j, CustomRotation& out, std::string& error) {
        if (!j.is_object()) return (error = "expected an object", false);
        out = CustomRotation{};
        if (j.contains("positionOffset") &&
            !FieldParser<Vector3>::Parse(j["positionOffset"], out.positionOffset, error))
            return false;
        if (j.contains("rotation") &&
            !FieldParser<Vector3>::Parse(j["rotation"], out.rotation, error))
            return false;
        return true;
    }
};

}  // namespace kestrow
