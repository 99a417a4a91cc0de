#pragma once
// One operator's command being run: who asked (the console or an administrator in
// chat), with what words, and the lines it answers.
#include <string>
#include <vector>

namespace kestrow {

class Player;
class ServerOperations;
class World;

struct CommandContext {
    ServerOperations& operations;
    World& world;
    std::string actor;              // "console" or the administrator's account
    Player* sender = nullptr;       // the administrator's player, for a chat command
    std::vector<std::string> args;  // the words after the command's name
    std::vector<std::string> output;
    bool failed = false;

    bool fromConsole() const { return sender == nullptr; }
    // The words from `from` on, joined by single blanks ("" past the end).
    std::string Rest(size_t from) const;
    void Reply(std::string line) { output.push_back(std::move(line)); }
    // A refusal or a mistake: the answer says why, and the audit records it as failed.
    void Fail(std::string line) {
        failed = true;
        Reply(std::move(line));
    }
};

}  // namespace kestrow
