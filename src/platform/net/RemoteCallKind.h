#pragma once
// The three kinds of remote call: a server command (client → server, only from
// the owner), an observer call (server → every observer) and an owner call
// (server → the owner only).
#include <cstdint>

namespace kestrow {

enum class RemoteCallKind : uint8_t { Command, ClientRpc, TargetRpc };

}  // namespace kestrow
