#pragma once
// Where a client's chat lines arrive (per world): the chat panel listens to
// onMessage; the last lines are also kept here so that a client without a
// panel (a bot, a test) can read what it was told.
#include <deque>

#include "platform/engine/Event.h"
#include "player/ChatMessage.h"

namespace kestrow {

struct ChatLog {
    static constexpr size_t kKept = 100;
    std::deque<ChatMessage> lines;
    Event<const ChatMessage&> onMessage;

    void Add(const ChatMessage& message) {
        if (lines.size() >= kKept) lines.pop_front();
        lines.push_back(message);
        onMessage.Invoke(message);
    }
};

}  // namespace kestrow
