#pragma once
// A button placed in a scene's menu. A click raises onClick with `argument`,
// so one kind of button serves both "open the settings" (a listener without
// parameters) and "load level 2" (a listener that takes the level).
#include <cstdint>
#include <string>

#include "platform/engine/Event.h"
#include "ui/UIMenuElement.h"

namespace kestrow {

class UIMenuButton : public UIMenuElement {
  public:
    std::string label;
    bool interactable = true;
    int32_t argument = 0;
    float width = -1;  // negative fills the panel's width
    Event<int32_t> onClick;

    void Draw() override;
    // What a click does; nothing while not interactable.
    void Click();
};

}  // namespace kestrow
