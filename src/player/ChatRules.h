#pragma once
// What a server's operators add to its chat, per world (world.registry<ChatRules>()):
// a runner for the lines that start with '/', a check that keeps muted players quiet,
// and the pace limit of the settings file. Without them the chat works as it always
// did: a '/' line reaches nobody and every player may speak.
#include <functional>
#include <string>

namespace kestrow {

class Player;

struct ChatRules {
    // Server: runs a '/' line (other than a whisper) of the sender; none: it is dropped.
    std::function<void(Player& sender, const std::string& line)> command;
    // Server: the notice telling the sender why it may not speak now, or empty.
    std::function<std::string(const Player& sender)> silenced;
    // Server: replaces every PlayerChat's pace limit when 0 or more.
    int rateLimitMessages = -1;
    double rateLimitSeconds = -1;
};

}  // namespace kestrow
