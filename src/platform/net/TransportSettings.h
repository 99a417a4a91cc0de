#pragma once
// The limits and socket options of one side of the TCP transport. Server and
// client keep separate copies because their defaults differ: a server reads at
// most 100 messages per connection per update so one flooding client cannot
// starve the others, a client reads up to 1000 because it has one connection.
#include <cstddef>
#include <cstdint>

namespace kestrow {

struct TransportSettings {
    static constexpr uint16_t kDefaultPort = 7777;
    static constexpr int kDefaultMaxMessageSize = 16384;
    static constexpr int kDefaultSocketBufferSize = 7 * 1024 * 1024;

    // Frames announcing 0, a negative length or more than this close the connection.
    int maxMessageSize = kDefaultMaxMessageSize;
    // Complete messages handed on per connection per update; the rest waits.
    int maxMessagesPerUpdate = 100;
    // Nagle's algorithm off: a game sends small messages and wants them now.
    bool noDelay = true;
    // SO_SNDBUF and SO_RCVBUF (the kernel may cap them at its own maximum).
    int socketBufferSize = kDefaultSocketBufferSize;
    // Bytes a connection may have queued but not yet written to its socket. A
    // peer that stops reading fills it; the connection is then closed rather
    // than buffering without bound.
    size_t maxPendingSendBytes = kDefaultSocketBufferSize;

    static TransportSettings Server() { return {}; }
    static TransportSettings Client() {
        TransportSettings settings;
        settings.maxMessagesPerUpdate = 1000;
        return settings;
    }
};

}  // namespace kestrow
