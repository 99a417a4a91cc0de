#pragma once
// A message on the wire is its 16-bit id followed by its body. The transport adds
// the frame length (FrameMessage); these helpers sit between it and the handlers.
#include <cstdint>
#include <string>

#include "platform/net/MessageId.h"
#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

// Appends id and body; false (with the writer's error) when a field could not be
// written, in which case the message must not be sent.
template <NetworkMessageType M>
bool WriteMessage(NetworkWriter& writer, const M& message) {
    writer.WriteUInt16(MessageId<M>());
    message.Serialize(writer);
    return writer.ok();
}

inline bool ReadMessageId(NetworkReader& reader, uint16_t& id) {
    return reader.ReadUInt16(id);
}

// Reads the id and, when it is M's, the body. Bytes after the body are left unread.
template <NetworkMessageType M>
bool ReadMessage(NetworkReader& reader, M& message) {
    uint16_t id = 0;
    if (!ReadMessageId(reader, id)) return false;
    if (id != MessageId<M>()) {
        return reader.Refuse("ReadMessage: id " + std::to_string(id) + " is not " +
                             std::string(M::kTypeName));
    }
    return message.Deserialize(reader);
}

}  // namespace kestrow
