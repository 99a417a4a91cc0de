#pragma once
// One motion of a held item, as data: keyframed offsets and turns of the whole
// held model (the track with a blank part) and of named parts inside it (a
// pistol's "Magazine", a bow's string halves). A key's `at` is a share of the
// motion, 0 at its start and 1 at its end, so the same reload motion fills a
// quick weapon's reload and a slow one's. Between two keys the pose eases in
// and out (smoothstep), so a blow starts and lands without a jolt; before the
// first key and after the last it holds that key.
//
//   {"seconds": 0.55, "tracks": [{"part": "", "keys": [
//       {"at": 0}, {"at": 0.5, "position": [0, -0.1, 0.12], "rotation": [75, 0, 0]}, {"at": 1}]}]}
//
// Positions are metres in the held pose's space (x right, y up, z forward),
// rotations Euler degrees applied in the model's own frame (positive x tips
// its front down and its top forward).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/MathUtil.h"

namespace kestrow {

class HeldMotion {
  public:
    struct Key {
        float at = 0;
        Vector3 position{0, 0, 0};
        Vector3 rotation{0, 0, 0};
    };
    struct Track {
        std::string part;       // blank: the whole held model
        std::vector<Key> keys;  // ascending in `at`
    };

    std::string name;
    float seconds = 0.5f;  // the length of a use; a reload lasts the weapon's reload time
    std::vector<Track> tracks;

    // The pose of a track at a share of the motion; rest (zero) for no keys.
    static Key Sample(const Track& track, float share);
    // The track that moves the whole model, or null.
    const Track* Whole() const;
    // Rest at share 0 and at share 1 on every track: nothing jumps when the
    // motion starts or ends.
    bool StartsAndEndsAtRest() const;

    // Reads one motion; false with `error` set for a malformed one.
    static bool Parse(const std::string& name, const nlohmann::json& json, HeldMotion& out,
                      std::string& error);
};

}  // namespace kestrow
