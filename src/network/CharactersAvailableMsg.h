#pragma once
// Server → client: the account's characters, sent after login and after every
// create or delete. Only on an authenticated connection.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

class Player;

struct CharactersAvailableMsg {
    static constexpr std::string_view kTypeName = "CharactersAvailableMsg";

    struct CharacterPreview {
        std::string name;
        std::string className;  // the player class template the character was made from

        bool operator==(const CharacterPreview&) const = default;
    };

    // The server always sends a list (an account without characters gets an empty
    // one); none is a legal wire value and decodes as std::nullopt.
    std::optional<std::vector<CharacterPreview>> characters = std::vector<CharacterPreview>{};

    // Server: one preview per player, in order: the object's name and its class.
    void Load(const std::vector<Player*>& players);

    void Serialize(NetworkWriter& writer) const;
    bool Deserialize(NetworkReader& reader);
    bool operator==(const CharactersAvailableMsg&) const = default;
};

void Write(NetworkWriter& writer, const CharactersAvailableMsg::CharacterPreview& preview);
bool Read(NetworkReader& reader, CharactersAvailableMsg::CharacterPreview& preview);

}  // namespace kestrow
