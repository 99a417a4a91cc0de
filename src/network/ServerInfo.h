#pragma once
// One entry of the server choice on the login screen: the name shown (and kept in
// the "LastServer" setting) and the address the client connects to. Templates
// write it as {"name": "...", "ip": "..."}.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/FieldParser.h"

namespace kestrow {

struct ServerInfo {
    std::string name;
    std::string ip;

    bool operator==(const ServerInfo&) const = default;
};

template <>
struct FieldParser<ServerInfo> {
    static bool Parse(const nlohmann::json& j, ServerInfo& out, std::string& error) {
        if (!j.is_object()) return (error = "expected {\"name\": ..., \"ip\": ...}", false);
        ServerInfo parsed;
        if (!FieldParser<std::string>::Parse(j.value("name", nlohmann::json()), parsed.name,
                                             error) ||
            !FieldParser<std::string>::Parse(j.value("ip", nlohmann::json()), parsed.ip, error))
            return false;
        out = std::move(parsed);
        return true;
    }
};

}  // namespace kestrow
