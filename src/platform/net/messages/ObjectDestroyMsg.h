#pragma once
// Server → client: the server destroyed (or unspawned) this object.
#include <cstdint>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct ObjectDestroyMsg {
    static constexpr std::string_view kTypeName = "ObjectDestroyMsg";

    uint32_t netId = 0;

    void Serialize(NetworkWriter& writer) const { writer.WritePackedUInt32(netId); }
    bool Deserialize(NetworkReader& reader) { return reader.ReadPackedUInt32(netId); }
};

}  // namespace kestrow
