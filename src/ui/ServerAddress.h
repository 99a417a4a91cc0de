#pragma once
// An address a player types on the login screen: "HOST" or "HOST:PORT", with
// an IPv6 host in brackets ("[::1]:7777"). The port is 1 to 65535 in decimal
// digits; anything else (letters, a sign, a space, an empty host) is refused,
// so what reaches the transport is always a plain host and a valid port.
#include <optional>
#include <string>

namespace kestrow {

struct ServerAddress {
    std::string host;
    int port = 0;

    static std::optional<ServerAddress> Parse(const std::string& text, int defaultPort);
    bool operator==(const ServerAddress&) const = default;
};

}  // namespace kestrow
