#include "campaign/LevelProgress.h"

#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"

namespace kestrow {

int32_t LevelProgress::Stored(World& world) {
    return world.settings().GetInt(kKey, 0);
}

void LevelProgress::Complete(World& world, int32_t sceneIndex) {
    if (Stored(world) < sceneIndex) world.settings().SetInt(kKey, sceneIndex);
}

LevelProgress::Unlocks LevelProgress::UnlocksFor(int32_t progress) {
    // Exactly these values: any other progress leaves both locked, as the scene
    // list has only these two gates.
    if (progress == 2) return {true, true};
    if (progress == 1) return {true, false};
    return {};
}

}  // namespace kestrow
