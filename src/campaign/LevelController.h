#pragma once
// The campaign's part of a level scene: it knows which level this is and ends
// it. Reaching the end (Nextlevel) records the level as completed and returns
// to the menu; the last level returns to the menu without recording anything.
// One per level scene; the one of the current scene is the world's instance.
// Runs on the device only, outside the networking.
#include <cstdint>

#include "platform/engine/Component.h"

namespace kestrow {

class LevelController : public Component {
  public:
    static constexpr int32_t kLastLevel = 5;
    static constexpr const char* kMenuScene = "Menu";

    int32_t sceneIndex = 0;     // build index of the active scene, read at start
    int32_t LevelComplete = 0;  // the stored progress, read at start

    // The controller of the current level, or null when none is alive.
    static LevelController* instance(World& world);

    void Start() override;
    // The level's end was reached: records it and goes back to the menu next frame.
    void isEndGame();
    void NextLevel();
    void LoadMainMenu();

  private:
    bool leaving_ = false;
};

}  // namespace kestrow
