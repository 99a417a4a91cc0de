#pragma once
// The chat panel: the local player's chat lines, oldest first, and the input
// field. Enter focuses the field; Enter in the field sends the text through
// the player's chat and puts back what it returns (the whisper prefix after a
// whisper); the same press does not focus the field again. Leaving the field
// otherwise keeps the text unsent. A click on a line with a reply prefix puts
// the prefix into the field, focused, with the caret at its end.
//
// The first panel made in a world is its `singleton`. Shown only while there
// is a local player. Client only.
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/GuiPanel.h"
#include "player/ChatMessage.h"
#include "ui/UIChatEntry.h"
#include "ui/UIInputField.h"

namespace kestrow {

class PlayerChat;

class UIChat : public Component, public GuiPanel {
  public:
    GameObject* panel = nullptr;
    UIInputField messageInput;
    std::vector<KeyCode> activationKeys{KeyCode::Return};  // keypad Enter arrives as Return
    int32_t keepHistory = 100;
    bool eatActivation = false;

    static UIChat* singleton(World& world);

    // The entries, oldest first.
    const std::deque<UIChatEntry>& content() const { return content_; }
    void AddMessage(const ChatMessage& message);
    void OnEntryClicked(UIChatEntry& entry);
    void MoveTextEnd();
    bool inputFocused() const { return inputActive_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnGUI() override;

  private:
    PlayerChat* chat() const;
    bool ActivationDown() const;
    void DrawInput();

    std::deque<UIChatEntry> content_;
    uint32_t listener_ = 0;
    bool focusRequested_ = false;
    bool inputActive_ = false;
    bool scrollToBottom_ = false;
    double caretToEndAt_ = -1;  // local time at which the caret goes to the end
    bool caretToEnd_ = false;
};

}  // namespace kestrow
