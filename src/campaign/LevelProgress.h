#pragma once
// The campaign's one piece of progress: the build index of the highest level
// completed so far, kept in the stored setting "LevelComplete" on this device
// (0 while nothing is completed). It only ever grows. The menu unlocks the
// second level after the first and the third after the second.
#include <cstdint>

namespace kestrow {

class World;

class LevelProgress {
  public:
    static constexpr const char* kKey = "LevelComplete";

    struct Unlocks {
        bool level2 = false;
        bool level3 = false;
        bool operator==(const Unlocks&) const = default;
    };

    static int32_t Stored(World& world);
    // Stores `sceneIndex` as completed unless a later level already is.
    static void Complete(World& world, int32_t sceneIndex);
    // Which of the menu's locked level buttons a stored progress opens.
    static Unlocks UnlocksFor(int32_t progress);
};

}  // namespace kestrow
