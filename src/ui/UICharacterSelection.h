#pragma once
// The character selection screen of the lobby: one row per character of the
// account with select and delete, a create button while the account is below
// the character limit, and quit. Shown in the lobby unless the creation screen
// is open. Deleting asks first. Selecting marks this client ready, asks for
// the character and keeps the screen hidden until the player arrives (or the
// server refuses), so a second select cannot follow the first. Client only.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIButton.h"
#include "ui/UICharacterSelectionSlot.h"

namespace kestrow {

class NetworkManagerKestrow;
class UICharacterCreation;
class UIConfirmation;

class UICharacterSelection : public Component, public GuiPanel {
  public:
    UICharacterCreation* uiCharacterCreation = nullptr;  // the world's unless set
    UIConfirmation* uiConfirmation = nullptr;            // the world's unless set
    NetworkManagerKestrow* manager = nullptr;            // the world's unless set
    GameObject* panel = nullptr;
    std::vector<UICharacterSelectionSlot> slots;  // one per character, in list order
    UIButton createButton;
    UIButton quitButton;

    UICharacterSelection();

    void Start() override;
    void Update() override;
    void OnGUI() override;

    // The icon of the player class of that name, empty when this client has none.
    std::string ClassIcon(const std::string& className) const;

  private:
    void RefreshSlot(UICharacterSelectionSlot& slot, int index, const std::string& name,
                     const std::string& className);
    void Select(int index);

    bool selectPending_ = false;
};

}  // namespace kestrow
