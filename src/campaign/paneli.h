#pragma once
// The menu's on/off toggle (a pair of buttons and a pair of texts that swap
// places). Its operations are what the menu's buttons call. Client side.
#include "platform/engine/Component.h"

namespace kestrow {

class paneli : public Component {
  public:
    GameObject* batton1 = nullptr;
    GameObject* batton2 = nullptr;
    GameObject* textvklush = nullptr;
    GameObject* textvikl = nullptr;

    // Swaps all four: what was shown is hidden and the reverse.
    void otmenaotobr();
    void vkluchenieotobr();
};

}  // namespace kestrow
