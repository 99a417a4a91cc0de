#pragma once
// Server → client: this connection no longer observes the object; the object
// itself lives on on the server.
#include <cstdint>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct ObjectHideMsg {
    static constexpr std::string_view kTypeName = "ObjectHideMsg";

    uint32_t netId = 0;

    void Serialize(NetworkWriter& writer) const { writer.WritePackedUInt32(netId); }
    bool Deserialize(NetworkReader& reader) { return reader.ReadPackedUInt32(netId); }
};

}  // namespace kestrow
