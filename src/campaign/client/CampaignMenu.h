// Registered as "mainmenu", its old name, which the menu's template uses.
#pragma once
// The main menu: the buttons of all five levels, of which the second to the
// fifth open as the campaign progresses (see LevelProgress). A level button calls LoadTo
// with its scene's build index. Client only.
#include <cstdint>

#include "platform/engine/Component.h"

namespace kestrow {

class UIMenuButton;

class CampaignMenu : public Component {
  public:
    UIMenuButton* Level2 = nullptr;
    UIMenuButton* Level3 = nullptr;
    UIMenuButton* Level4 = nullptr;
    UIMenuButton* Level5 = nullptr;
    int32_t LevelComplete = 0;  // the stored progress, read at start

    void Start() override;
    // Loads that level on the next frame (never inside the widget pass).
    void LoadTo(int32_t level);
    // Locks the second level's button again; the stored progress stays.
    void Reset();
};

}  // namespace kestrow
