#pragma once
// The pause panel of a level: Escape opens it while the player is in the world
// (and closes it again), which frees the cursor through the cursor locking's
// list of windows. Its buttons resume, show the settings and the controls,
// leave to the menu and quit. Leaving loads the menu scene, which takes the
// network manager with it: a host saves every player first (the application
// saves before every scene load of a serving world), a client simply hangs
// up and the server saves it as it would any other drop. The settings are the
// sound (on or off, the world's master volume) and the mouse sensitivity, kept
// in the stored settings "SoundVolume" and "MouseSensitivity". Client only.
#include "platform/engine/Component.h"
#include "platform/input/KeyCode.h"

namespace kestrow {

class UIMenuButton;
class UIMenuText;

class UIPause : public Component {
  public:
    static constexpr const char* kMenuScene = "Menu";
    static constexpr const char* kSoundKey = "SoundVolume";
    static constexpr const char* kSensitivityKey = "MouseSensitivity";
    static constexpr float kSensitivityStep = 0.5f;
    static constexpr float kMinSensitivity = 0.5f;
    static constexpr float kMaxSensitivity = 8;

    GameObject* panel = nullptr;     // the pause window
    GameObject* settings = nullptr;  // opened from it
    GameObject* controls = nullptr;
    KeyCode key = KeyCode::Escape;
    UIMenuButton* soundButton = nullptr;    // its label says what the sound is
    UIMenuText* sensitivityText = nullptr;  // says the sensitivity

    void Update() override;
    void Resume();
    void ShowSettings();
    void ShowControls();
    // Back to the main menu on the next frame (never inside the widget pass).
    void LeaveToMenu();
    void Quit();
    void ToggleSound();
    void MouseSlower();
    void MouseFaster();
    bool open() const;
    float sensitivity() const;

  private:
    bool InWorld() const;
    void ApplySettings();
    void StepSensitivity(float by);
    void CloseAll();
    void ShowPage(GameObject* page);
};

}  // namespace kestrow
