#pragma once
// The character creation screen of the lobby: a name and a class. It opens
// only from the selection screen's create button and closes when the request
// is sent or cancelled, or when the client leaves the lobby. The create button
// stays disabled for a name the server would refuse. Client only.
#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIButton.h"
#include "ui/UIDropdown.h"
#include "ui/UIInputField.h"

namespace kestrow {

class NetworkManagerKestrow;

class UICharacterCreation : public Component, public GuiPanel {
  public:
    NetworkManagerKestrow* manager = nullptr;  // the world's manager unless set
    GameObject* panel = nullptr;
    UIInputField nameInput;
    UIDropdown classDropdown;
    UIButton createButton;
    UIButton cancelButton;

    UICharacterCreation();

    void Show();
    void Hide();
    bool IsVisible() const;

    void Start() override;
    void Update() override;
    void OnGUI() override;
};

}  // namespace kestrow
