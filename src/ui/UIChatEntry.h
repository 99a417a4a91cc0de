#pragma once
// One line of the chat panel: its message, drawn as the game's bold header
// (name and channel label) followed by what the player typed as plain text.
// A line with a reply prefix is clickable and turns italic under the pointer
// (the UI has one font, so italic shows as the hover colour and an underline).
#include "platform/engine/MathUtil.h"
#include "player/ChatMessage.h"

namespace kestrow {

enum class FontStyle { Normal, Italic };

class UIChatEntry {
  public:
    ChatMessage message;
    FontStyle mouseOverStyle = FontStyle::Italic;
    FontStyle defaultStyle = FontStyle::Normal;
    FontStyle fontStyle = FontStyle::Normal;  // the text's current style
    Vector2 lastCenter{-1, -1};               // where it was drawn last, in screen pixels

    explicit UIChatEntry(ChatMessage message) : message(std::move(message)) {}

    void OnPointerEnter();
    void OnPointerExit();
    // Draws the line; true in the frame it was clicked.
    bool Draw(float wrapWidth);

  private:
    bool hovered_ = false;
};

}  // namespace kestrow
