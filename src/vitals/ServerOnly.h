#pragma once
// The guard at the top of every server-only operation of the vitals: on the
// server it lets the operation run; anywhere else it logs the networking
// layer's warning and the operation changes nothing.
#include <string_view>

namespace kestrow {

class NetworkBehaviour;

// True on the server (a host included). Elsewhere: false and the warning
// "<operation> is server-only: <object> is not spawned on a server".
bool RequireServer(const NetworkBehaviour& behaviour, std::string_view operation);

}  // namespace kestrow
