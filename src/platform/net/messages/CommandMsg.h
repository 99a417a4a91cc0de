#pragma once
// Client → server: a server command on one component of an object the sender
// owns. The call is named by the stable hash of its name; its arguments fill
// the rest of the message, each in its own wire encoding.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct CommandMsg {
    static constexpr std::string_view kTypeName = "CommandMsg";

    uint32_t netId = 0;
    uint8_t componentIndex = 0;
    int32_t functionHash = 0;
    std::span<const uint8_t> arguments;  // the rest of the frame

    void Serialize(NetworkWriter& writer) const {
        writer.WritePackedUInt32(netId);
        writer.WriteByte(componentIndex);
        writer.WriteInt32(functionHash);
        writer.WriteBytes(arguments);
    }
    bool Deserialize(NetworkReader& reader) {
        return reader.ReadPackedUInt32(netId) && reader.ReadByte(componentIndex) &&
               reader.ReadInt32(functionHash) && reader.ReadBytes(reader.Remaining(), arguments);
    }
};

}  // namespace kestrow
