#pragma once
// Server → client: an observer call (sent to every observer) or an owner call
// (sent to the owner only) on one component of an object. Named and encoded
// like CommandMsg.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct RpcMsg {
    static constexpr std::string_view kTypeName = "RpcMsg";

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
