/*
 * Writes and reads a Move field by field; both functions must keep the same order, since no field
 * is tagged.
 */
#include "player/Move.h"

namespace kestrow {

void Write(NetworkWriter& writer, const Move& move) {
    writer.WriteByte(move.route);
    Write(writer, move.state);
    writer.WriteVector3(move.position);
    writer.WriteByte(move.yRotation);
}

bool Read(NetworkReader& reader, Move& move) {
    return reader.ReadByte(move.route) && Read(reader, move.state) &&
           reader.ReadVector3(move.position) && reader.ReadByte(move.yRotation);
}

}  // namespace kestrow
