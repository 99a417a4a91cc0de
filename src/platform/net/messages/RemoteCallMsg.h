#pragma once
// The body shared by server commands and observer/owner calls: one component
// of one object, the call named by the stable hash of its name, and its
// arguments filling the rest of the message, each in its own wire encoding.
// The two messages differ only in their type name (and so in their id).
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

template <class Name>
struct RemoteCallMsg {
    static constexpr std::string_view kTypeName = Name::kTypeName;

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
