/*
 * Turns the server's player objects into previews and carries the list over the wire, each preview
 * as its name followed by its class name.
 */
#include "network/CharactersAvailableMsg.h"

#include "platform/net/NetworkCodecs.h"
#include "player/Player.h"

namespace kestrow {

void Write(NetworkWriter& writer, const CharactersAvailableMsg::CharacterPreview& preview) {
    writer.WriteString(preview.name);
    writer.WriteString(preview.className);
}

bool Read(NetworkReader& reader, CharactersAvailableMsg::CharacterPreview& preview) {
    return reader.ReadString(preview.name) && reader.ReadString(preview.className);
}

void CharactersAvailableMsg::Load(const std::vector<Player*>& players) {
    // The list is built aside and then replaces the old one, so repeated calls do not add up. Null
    // players are not allowed.
    std::vector<CharacterPreview> previews;
    previews.reserve(players.size());
    for (Player* player : players)
        previews.push_back({player->name(), player->className});
    characters = std::move(previews);
}

void CharactersAvailableMsg::Serialize(NetworkWriter& writer) const {
    Write(writer, characters);
}

bool CharactersAvailableMsg::Deserialize(NetworkReader& reader) {
    return Read(reader, characters);
}

}  // namespace kestrow
