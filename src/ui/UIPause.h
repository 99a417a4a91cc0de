#pragma once
// The pause panel of a level: Escape opens it while the player is in the world
// (and closes it again), which frees the cursor through the cursor locking's
// list of windows. Its buttons resume, show the settings and the controls,
// leave to the menu and quit. Leaving loads the menu scene, which takes the
// network manager with it: a host saves every player first (the application
// saves before every scene load of a serving world), a client simply hangs
// up and the server saves it as it would any other drop. Client only.
#include "platform/engine/Component.h"
#include "platform/input/KeyCode.h"

namespace kestrow {

class UIPause : public Component {
  public:
    static constexpr const char* kMenuScene = "Menu";

    GameObject* panel = nullptr;     // the pause window
    GameObject* settings = nullptr;  // opened from it
    GameObject* controls = nullptr;
    KeyCode key = KeyCode::Escape;

    void Update() override;
    void Resume();
    void ShowSettings();
    void ShowControls();
    // Back to the main menu on the next frame (never inside the widget pass).
    void LeaveToMenu();
    void Quit();
    bool open() const;

  private:
    bool InWorld() const;
    void CloseAll();
};

}  // namespace kestrow
