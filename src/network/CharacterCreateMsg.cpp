/*
 * Writes the name, then the class index; Deserialize reads in that order and stops at a failure.
 */
#include "network/CharacterCreateMsg.h"

namespace kestrow {

void CharacterCreateMsg::Serialize(NetworkWriter& writer) const {
    writer.WriteString(name);
    writer.WritePackedInt32(classIndex);
}

bool CharacterCreateMsg::Deserialize(NetworkReader& reader) {
    return reader.ReadString(name) && reader.ReadPackedInt32(classIndex);
}

}  // namespace kestrow
