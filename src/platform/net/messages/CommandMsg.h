#pragma once
// Client → server: a server command on one component of an object the sender owns.
#include "platform/net/messages/RemoteCallMsg.h"

namespace kestrow {

struct CommandMsgName {
    static constexpr std::string_view kTypeName = "CommandMsg";
};
using CommandMsg = RemoteCallMsg<CommandMsgName>;

}  // namespace kestrow
