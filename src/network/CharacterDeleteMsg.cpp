/*
 * Carries one packed integer each way; a failed read makes Deserialize return false.
 */
#include "network/CharacterDeleteMsg.h"

namespace kestrow {

void CharacterDeleteMsg::Serialize(NetworkWriter& writer) const {
    writer.WritePackedInt32(value);
}

bool CharacterDeleteMsg::Deserialize(NetworkReader& reader) {
    return reader.ReadPackedInt32(value);
}

}  // namespace kestrow
