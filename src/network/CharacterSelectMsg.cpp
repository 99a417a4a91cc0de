/*
 * Sends the index as a packed integer and reports a failed read as false.
 */
#include "network/CharacterSelectMsg.h"

namespace kestrow {

void CharacterSelectMsg::Serialize(NetworkWriter& writer) const {
    writer.WritePackedInt32(value);
}

bool CharacterSelectMsg::Deserialize(NetworkReader& reader) {
    return reader.ReadPackedInt32(value);
}

}  // namespace kestrow
