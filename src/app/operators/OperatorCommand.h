#pragma once
// The operators' commands, typed on the server's console or by an administrator in chat
// with a leading '/'. Each command registers itself from its own file with a static
// OperatorCommand::Registration, so a new command is a new entry anywhere in the app:
//
//   const OperatorCommand::Registration kWave{{"wave", "wave NAME", "waves at NAME",
//       [](CommandContext& c) { c.Reply("waved"); }}};
#include <functional>
#include <string>
#include <vector>

namespace kestrow {

class Player;
class ServerOperations;
class World;

// One command being run: who asked, with what words, and what it answers.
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

struct OperatorCommand {
    std::string name;
    std::string usage;  // "ban ACCOUNT [DURATION] [REASON]"
    std::string help;
    std::function<void(CommandContext&)> run;
    bool consoleOnly = false;  // refused in chat (giving out roles)

    // Every registered command, by name.
    static const std::vector<OperatorCommand>& All();
    static const OperatorCommand* Find(const std::string& name);

    struct Registration {
        explicit Registration(OperatorCommand command);
    };
};

}  // namespace kestrow
