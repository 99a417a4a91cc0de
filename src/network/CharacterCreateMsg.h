#pragma once
// Client → server, in the lobby: create a character of one of the server's player
// classes. Only on an authenticated connection.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct CharacterCreateMsg {
    static constexpr std::string_view kTypeName = "CharacterCreateMsg";

    std::string name;
    int32_t classIndex = 0;  // into the server's player class list; checked by the server

    void Serialize(NetworkWriter& writer) const;
    bool Deserialize(NetworkReader& reader);
    bool operator==(const CharacterCreateMsg&) const = default;
};

}  // namespace kestrow
