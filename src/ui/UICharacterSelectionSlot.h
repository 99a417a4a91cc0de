#pragma once
// One character's row on the character selection screen: its name, its
// class's icon, and the select and delete buttons, which the screen sets up
// every frame. Client only; Draw runs inside the screen's window.
#include <string>

#include "ui/UIButton.h"

namespace kestrow {

class UICharacterSelectionSlot {
  public:
    std::string nameText;
    std::string image;  // the class icon; empty for a class this client does not know
    UIButton selectButton;
    UIButton deleteButton;

    UICharacterSelectionSlot();
    void Draw();
};

}  // namespace kestrow
