/*
 * Writes and reads a spawn message as one fixed sequence of untagged fields, so Serialize and
 * Deserialize must keep the same order and encodings.
 */
#include "platform/net/messages/SpawnMsg.h"

#include "platform/net/messages/ByteSegment.h"

namespace kestrow {

void SpawnMsg::Serialize(NetworkWriter& writer) const {
    writer.WritePackedUInt32(netId);
    writer.WriteBool(isLocalPlayer);
    writer.WriteBool(isOwner);
    writer.WritePackedUInt64(sceneId);
    writer.WriteString(templateName);
    writer.WriteString(name);
    writer.WriteVector3(position);
    // Written component by component, so the wire order stays x, y, z, w however Quaternion is
    // laid out or constructed.
    writer.WriteFloat(rotation.x);
    writer.WriteFloat(rotation.y);
    writer.WriteFloat(rotation.z);
    writer.WriteFloat(rotation.w);
    writer.WriteVector3(scale);
    WriteSegment(writer, payload);
}

bool SpawnMsg::Deserialize(NetworkReader& reader) {
    // The && chain stops at the first failed read; fields before it are already overwritten, so a
    // false result leaves the message half filled.
    return reader.ReadPackedUInt32(netId) && reader.ReadBool(isLocalPlayer) &&
           reader.ReadBool(isOwner) && reader.ReadPackedUInt64(sceneId) &&
           reader.ReadString(templateName) && reader.ReadString(name) &&
           reader.ReadVector3(position) && reader.ReadFloat(rotation.x) &&
           reader.ReadFloat(rotation.y) && reader.ReadFloat(rotation.z) &&
           reader.ReadFloat(rotation.w) && reader.ReadVector3(scale) &&
           ReadSegment(reader, payload);
}

}  // namespace kestrow
