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

#include "app/operators/CommandContext.h"

namespace kestrow {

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
