#pragma once
// A placed structure as the frame copies it for a queued save: its name and pose as plain
// numbers. The writer turns the rotation into the row's angles, which costs a few
// trigonometric calls per piece, thousands per save.
#include <string>

#include "persistence/records/structures.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

struct PlacedStructure {
    std::string name;
    Vector3 position;
    Quaternion rotation;

    // The same row a save in the frame writes (Transform::eulerAngles of the rotation).
    records::structures Row() const {
        const Vector3 angles = math::EulerAngles(rotation);
        return {name, position.x, position.y, position.z, angles.x, angles.y, angles.z};
    }
};

}  // namespace kestrow
