/*
 * Turns typed server text into a host and a port, or nullopt when any part fails. Parse first
 * splits the text, by brackets or by a single colon, then hands the host to PlainHost and a given
 * port to ParsePort. Nothing is trimmed or repaired on the way.
 */
#include "ui/ServerAddress.h"

#include <algorithm>
#include <cctype>

namespace kestrow {

namespace {

std::optional<int> ParsePort(const std::string& digits) {
    // Five digits at most keep std::stoi within int: "99999" still converts and is then refused by
    // the range check.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    const int port = std::stoi(digits);
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

bool PlainHost(const std::string& host) {
    return !host.empty() && std::none_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isspace(c) != 0 || std::iscntrl(c) != 0 || c == '/' || c == '@';
    });
}

}  // namespace

std::optional<ServerAddress> ServerAddress::Parse(const std::string& text, int defaultPort) {
    std::string host = text;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos) return std::nullopt;
        // For "[::1]:7777" close is 4, so the host is the three characters "::1" and rest is
        // ":7777".
        host = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else if (const size_t colon = text.find(':'); colon != std::string::npos) {
        if (text.find(':', colon + 1) != std::string::npos) return std::nullopt;  // bare IPv6
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty()) return std::nullopt;
    }
    if (!PlainHost(host)) return std::nullopt;
    ServerAddress address{host, defaultPort};
    // An empty port here means none was typed, since "host:" has already returned.
    if (!port.empty()) {
        const std::optional<int> parsed = ParsePort(port);
        if (!parsed) return std::nullopt;
        address.port = *parsed;
    }
    return address;
}

}  // namespace kestrow
