#pragma once
// The client's coarse connection state. The login and character screens read it
// to pick what to show; only the network manager and its handshake write it.
#include <cstdint>

namespace kestrow {

enum class NetworkState : int32_t {
    Offline = 0,    // not connected: at start and again after any disconnect
    Handshake = 1,  // connected, login sent, no answer yet
    Lobby = 2,      // logged in and the character list has arrived
    World = 3,      // the local player object exists
};

}  // namespace kestrow
