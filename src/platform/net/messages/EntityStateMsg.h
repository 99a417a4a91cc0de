#pragma once
// Server → client: what changed in one object since its last update. The
// payload holds one entry per changed component: its index (one byte) and its
// delta as a byte segment (see NetworkBehaviour for the delta's form). It is
// built once per update and the same bytes go to every observer.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"
#include "platform/net/messages/ByteSegment.h"

namespace kestrow {

struct EntityStateMsg {
    static constexpr std::string_view kTypeName = "EntityStateMsg";

    uint32_t netId = 0;
    std::span<const uint8_t> payload;

    void Serialize(NetworkWriter& writer) const {
        writer.WritePackedUInt32(netId);
        WriteSegment(writer, payload);
    }
    bool Deserialize(NetworkReader& reader) {
        return reader.ReadPackedUInt32(netId) && ReadSegment(reader, payload);
    }
};

}  // namespace kestrow
