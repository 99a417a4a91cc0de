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
    // A server's bound on what all its connections together may have queued;
    // 0: none. While the total is over it, each connection's bound is its share
    // (the total over the number of connections) instead of
    // maxPendingSendBytes: past half of it the connection is behind (see
    // NetworkServer), past all of it it is closed. So a thousand slow readers
    // cost about this much, not a thousand times maxPendingSendBytes.
    size_t maxTotalPendingSendBytes = 0;

    static constexpr size_t kDefaultServerPendingBudget = 64 * 1024 * 1024;

    static TransportSettings Server() {
        TransportSettings settings;
        settings.maxTotalPendingSendBytes = kDefaultServerPendingBudget;
        return settings;
    }
    static TransportSettings Client() {
        TransportSettings settings;
        settings.maxMessagesPerUpdate = 1000;
        return settings;
    }
};

}  // namespace kestrow
