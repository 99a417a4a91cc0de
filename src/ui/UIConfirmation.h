#pragma once
// The yes/no dialog of the screens ("Do you really want to delete ...?"). Show
// puts the question up with what "yes" does; either answer closes the dialog,
// and only "yes" runs the action. The first dialog that wakes in a world is
// the one Show is called on (singleton) for as long as it lives. Client only.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIButton.h"

namespace kestrow {

class UIConfirmation : public Component, public GuiPanel {
  public:
    GameObject* panel = nullptr;  // the dialog's window, hidden until Show
    std::string messageText;      // may mark a part <b>bold</b>
    UIButton confirmButton;
    UIButton cancelButton;

    UIConfirmation();
    // The world's dialog, or null when none is alive.
    static UIConfirmation* singleton(World& world);

    void Awake() override;
    // Asks `message`; `onConfirm` becomes the only thing that "yes" does.
    void Show(const std::string& message, std::function<void()> onConfirm);
    void OnGUI() override;

  private:
    void Hide();
};

}  // namespace kestrow
