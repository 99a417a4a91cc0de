/*
 * Reads and raises the stored progress number and derives from it which levels are open. The
 * unlock tests work on the number passed in, so a caller can read the setting once and ask about
 * several levels.
 */
#include "campaign/LevelProgress.h"

#include <algorithm>

#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"

namespace kestrow {

int32_t LevelProgress::Stored(World& world) {
    return world.settings().GetInt(kKey, 0);
}

void LevelProgress::Complete(World& world, int32_t sceneIndex) {
    // Completing level 2 with 3 stored writes nothing.
    if (Stored(world) < sceneIndex) world.settings().SetInt(kKey, sceneIndex);
}

// A stored value below 0 (a hand-edited settings file) counts as nothing done.
bool LevelProgress::IsUnlocked(int32_t progress, int32_t level) {
    // Progress 2 opens levels 1 to 3; progress -4 is raised to 0 and opens level 1 alone.
    return level >= 1 && level <= std::max(progress, 0) + 1;
}

LevelProgress::Unlocks LevelProgress::UnlocksFor(int32_t progress) {
    return {IsUnlocked(progress, 2), IsUnlocked(progress, 3), IsUnlocked(progress, 4),
            IsUnlocked(progress, 5)};
}

}  // namespace kestrow
