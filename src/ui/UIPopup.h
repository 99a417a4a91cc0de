#pragma once
// The message box of the screens: server errors, the loss of the connection.
// A message that arrives while another is shown is appended after ";\n", so a
// refused login reads "invalid account;\nDisconnected." in one box. Only the
// user closes it (its OK button or the window's close button). The first popup
// that wakes in a world is the singleton for as long as it lives; it also
// listens to the network manager's uiPopup. Client only.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIButton.h"

namespace kestrow {

class UIPopup : public Component, public GuiPanel {
  public:
    GameObject* panel = nullptr;  // the box's window, hidden until a message comes
    std::string messageText;
    UIButton closeButton;

    UIPopup();
    static UIPopup* singleton(World& world);

    void Awake() override;
    void Start() override;
    void Show(const std::string& message);
    void OnGUI() override;
};

}  // namespace kestrow
