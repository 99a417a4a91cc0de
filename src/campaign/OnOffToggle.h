// Registered as "paneli", its old name, which the menu's template uses.
#pragma once
// The menu's on/off toggle (a pair of buttons and a pair of texts that swap
// places). Its operations are what the menu's buttons call. Client side.
#include "platform/engine/Component.h"

namespace kestrow {

class OnOffToggle : public Component {
  public:
    GameObject* offButton = nullptr;  // "batton1"
    GameObject* onButton = nullptr;   // "batton2"
    GameObject* onText = nullptr;     // "textvklush"
    GameObject* offText = nullptr;    // "textvikl"

    // Swaps all four: what was shown is hidden and the reverse.
    void Swap();           // "otmenaotobr"
    void ShowOffButton();  // "vkluchenieotobr"
};

}  // namespace kestrow
