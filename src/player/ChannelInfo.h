#pragma once
// One chat channel as the player template sets it: the command that selects
// it when typed, the labels added after the name on lines this player sent
// (out) and received (in), and the panel's entry style for its lines.
#include <string>

#include "platform/engine/FieldParser.h"

namespace kestrow {

struct ChannelInfo {
    std::string command;
    std::string identifierOut;
    std::string identifierIn;
    std::string textPrefab;

    ChannelInfo() = default;
    ChannelInfo(std::string command, std::string identifierOut, std::string identifierIn,
                std::string textPrefab)
        : command(std::move(command)),
          identifierOut(std::move(identifierOut)),
          identifierIn(std::move(identifierIn)),
          textPrefab(std::move(textPrefab)) {}
};

// {"command": "/w", "identifierOut": "(TO)", "identifierIn": "(FROM)",
//  "textPrefab": "ChatEntryWhisper"}; a missing key keeps the code's value.
template <>
struct FieldParser<ChannelInfo> {
    static bool Parse(const nlohmann::json& j, ChannelInfo& out, std::string& error) {
        if (!j.is_object()) return (error = "expected a channel object", false);
        for (auto [key, field] :
             {std::pair{"command", &out.command}, std::pair{"identifierOut", &out.identifierOut},
              std::pair{"identifierIn", &out.identifierIn},
              std::pair{"textPrefab", &out.textPrefab}}) {
            if (!j.contains(key)) continue;
            if (!j[key].is_string()) return (error = std::string(key) + " must be a text", false);
            *field = j[key].get<std::string>();
        }
        return true;
    }
};

}  // namespace kestrow
