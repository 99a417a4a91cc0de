/*
 * Holds the operators' commands in one list sorted by name. Registration objects fill it during
 * static initialisation; All and Find read it afterwards.
 */
#include "app/operators/OperatorCommand.h"

#include <algorithm>

namespace kestrow {

namespace {

// Created on first use, so a Registration in another source file can run before this file's own
// statics are set up.
std::vector<OperatorCommand>& Registered() {
    static std::vector<OperatorCommand> commands;
    return commands;
}

}  // namespace

const std::vector<OperatorCommand>& OperatorCommand::All() {
    return Registered();
}

const OperatorCommand* OperatorCommand::Find(const std::string& name) {
    for (const OperatorCommand& command : Registered())
        if (command.name == name) return &command;
    return nullptr;
}

// Inserting can move the entries, so pointers from Find hold only once registration is over. With
// equal names the later one goes in front, and Find returns it.
OperatorCommand::Registration::Registration(OperatorCommand command) {
    auto& commands = Registered();
    auto at = std::lower_bound(
        commands.begin(), commands.end(), command.name,
        [](const OperatorCommand& c, const std::string& name) { return c.name < name; });
    commands.insert(at, std::move(command));
}

}  // namespace kestrow
