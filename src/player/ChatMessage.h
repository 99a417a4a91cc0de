#pragma once
// One line of the chat panel. The sender's name and the channel label are the
// game's own text; the message is what a player typed and is only ever shown
// as text: the panel draws the header in bold itself and never reads markup
// or line breaks out of the message, so nobody can fake a bold name or an
// info line.
#include <string>

namespace kestrow {

struct ChatMessage {
    std::string sender;
    std::string identifier;
    std::string message;
    std::string replyPrefix;  // what a click puts into the input field; empty for none
    std::string textPrefab;   // the entry style

    ChatMessage() = default;
    ChatMessage(std::string sender, std::string identifier, std::string message,
                std::string replyPrefix, std::string textPrefab)
        : sender(std::move(sender)),
          identifier(std::move(identifier)),
          message(std::move(message)),
          replyPrefix(std::move(replyPrefix)),
          textPrefab(std::move(textPrefab)) {}

    // The line with its header marked bold: "<b>" + sender + identifier + ":</b> " + message.
    // For logs and plain copies; the panel draws Header() and Body() instead.
    std::string Construct() const { return "<b>" + sender + identifier + ":</b> " + message; }
    std::string Header() const { return sender + identifier + ":"; }
    // The message on one line: control characters (line breaks, tabs) become blanks.
    std::string Body() const {
        std::string body = message;
        for (char& c : body)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
        return body;
    }
};

}  // namespace kestrow
