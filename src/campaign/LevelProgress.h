#pragma once
// The campaign's one piece of progress: the build index of the highest level
// completed so far, kept in the stored setting "LevelComplete" on this device
// (0 while nothing is completed). It only ever grows. Every level up to the
// one after the highest completed is open, so finishing a later level never
// locks an earlier one and the first is always open.
#include <cstdint>

namespace kestrow {

class World;

class LevelProgress {
  public:
    static constexpr const char* kKey = "LevelComplete";

    static constexpr int32_t kLevelCount = 5;

    struct Unlocks {
        bool level2 = false;
        bool level3 = false;
        bool level4 = false;
        bool level5 = false;
        bool operator==(const Unlocks&) const = default;
    };

    static int32_t Stored(World& world);
    // Stores `sceneIndex` as completed unless a later level already is.
    static void Complete(World& world, int32_t sceneIndex);
    // Which of the menu's locked level buttons a stored progress opens.
    static Unlocks UnlocksFor(int32_t progress);
    // Whether the level with that build index is open at that progress.
    static bool IsUnlocked(int32_t progress, int32_t level);
};

}  // namespace kestrow
