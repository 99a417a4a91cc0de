#pragma once
// A widget that a scene author places as an object under a UIMenuPanel (a
// button, a text). The panel draws its active children's elements in child
// order, so showing or hiding a widget is switching its object on or off.
// Client only; Draw runs inside the panel's window.
#include "platform/engine/Component.h"

namespace kestrow {

class UIMenuElement : public Component {
  public:
    virtual void Draw() = 0;
};

}  // namespace kestrow
