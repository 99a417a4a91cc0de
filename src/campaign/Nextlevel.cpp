/*
 * Turns a trigger entry into an end-of-level call, dropped when the world has no live
 * LevelController.
 */
#include "campaign/Nextlevel.h"

#include "campaign/LevelController.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(Nextlevel) {}

void Nextlevel::OnTriggerEnter(Collider& other) {
    if (LevelController* level = LevelController::instance(world())) level->isEndGame();
}

}  // namespace kestrow
