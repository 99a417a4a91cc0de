/*
 * Writes the text before the disconnect flag; Deserialize keeps that order and fails on either
 * read.
 */
#include "network/ErrorMsg.h"

namespace kestrow {

void ErrorMsg::Serialize(NetworkWriter& writer) const {
    writer.WriteString(text);
    writer.WriteBool(causesDisconnect);
}

bool ErrorMsg::Deserialize(NetworkReader& reader) {
    return reader.ReadString(text) && reader.ReadBool(causesDisconnect);
}

}  // namespace kestrow
