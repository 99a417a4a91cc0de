#pragma once
// A window of a scene's menu, on an object with a UIWindow: it draws the
// elements (UIMenuButton, UIMenuText) of its active children in child order.
// Client only, every frame while its object is active.
#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class UIMenuPanel : public Component, public GuiPanel {
  public:
    void OnGUI() override;
};

}  // namespace kestrow
