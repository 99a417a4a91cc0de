#pragma once
// Server → client: an observer call (sent to every observer) or an owner call
// (sent to the owner only) on one component of an object.
#include "platform/net/messages/RemoteCallMsg.h"

namespace kestrow {

struct RpcMsgName {
    static constexpr std::string_view kTypeName = "RpcMsg";
};
using RpcMsg = RemoteCallMsg<RpcMsgName>;

}  // namespace kestrow
