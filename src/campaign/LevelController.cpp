#include "campaign/LevelController.h"

#include "campaign/LevelProgress.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/WeakRef.h"
#include "platform/engine/World.h"

namespace kestrow {

namespace {

struct CurrentLevel {
    WeakRef<LevelController> controller;
};

}  // namespace

KESTROW_COMPONENT(LevelController) {
    type.Method("isEndGame", &LevelController::isEndGame);
    type.Method("NextLevel", &LevelController::NextLevel);
    type.Method("LoadMainMenu", &LevelController::LoadMainMenu);
}

LevelController* LevelController::instance(World& world) {
    return world.registry<CurrentLevel>().controller.get();
}

void LevelController::Start() {
    // The last scene's controller is destroyed by now, so the new one takes over.
    auto& current = world().registry<CurrentLevel>();
    if (!current.controller) current.controller = this;
    const SceneInfo* scene = world().scenes().active();
    sceneIndex = scene ? scene->buildIndex : 0;
    LevelComplete = LevelProgress::Stored(world());
}

void LevelController::isEndGame() {
    // Every collider that enters the end counts; one trip to the menu is enough.
    if (leaving_) return;
    leaving_ = true;
    if (sceneIndex == kLastLevel) {
        Invoke(0, [this] { LoadMainMenu(); });
        return;
    }
    if (LevelComplete < sceneIndex) LevelProgress::Complete(world(), sceneIndex);
    Invoke(0, [this] { NextLevel(); });
}

void LevelController::NextLevel() {
    world().scenes().Load(kMenuScene);
}

void LevelController::LoadMainMenu() {
    world().scenes().Load(kMenuScene);
}

}  // namespace kestrow
