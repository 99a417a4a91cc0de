#pragma once
// A text placed in a scene's menu, wrapped to the panel's width; <b> marks
// highlighted parts.
#include <string>

#include "ui/UIMenuElement.h"

namespace kestrow {

class UIMenuText : public UIMenuElement {
  public:
    std::string text;

    void Draw() override;
};

}  // namespace kestrow
