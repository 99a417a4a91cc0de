#pragma once
// Client → server, in the lobby: select the character at an index of the last
// character list the server sent. Only on an authenticated connection.
#include <cstdint>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct CharacterSelectMsg {
    static constexpr std::string_view kTypeName = "CharacterSelectMsg";

    int32_t value = 0;  // the index; checked by the server

    void Serialize(NetworkWriter& writer) const;
    bool Deserialize(NetworkReader& reader);
    bool operator==(const CharacterSelectMsg&) const = default;
};

}  // namespace kestrow
