#pragma once
// The settings screen's controls, placed under a settings page of the menu or
// the pause panel: tabs for the keys (every action with its key, a click and
// the next key pressed rebinds it, Escape cancels; conflicts in red), the
// mouse (sensitivity, inverted Y, field of view), the sound (master, effects,
// ambience) and the display (window mode, resolution, quality preset). Every
// change is stored at once; SettingsApplier applies it. Client only.
#include <string>

#include "ui/UIMenuElement.h"

namespace kestrow {

class World;
struct KeyAction;

class UISettingsEditor : public UIMenuElement {
  public:
    void Update() override;
    void Draw() override;

    // Waits for the next key to bind to `actionId`.
    void BeginRebind(const std::string& actionId);
    const std::string& rebinding() const { return rebinding_; }
    // A key is being captured (or was taken this frame): the game's own keys
    // (Escape for the pause panel) leave it alone.
    static bool TakesKeys(World& world);

  private:
    void DrawKeys();
    void DrawKeyRow(const KeyAction& action);
    void DrawMouse();
    void DrawSound();
    void DrawDisplay();
    void EndRebind();

    std::string rebinding_;
};

}  // namespace kestrow
