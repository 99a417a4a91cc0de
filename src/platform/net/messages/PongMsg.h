#pragma once
// Server → client: the ping's client time echoed, and the server's clock when
// it answered. The client derives round-trip time and the server's clock.
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct PongMsg {
    static constexpr std::string_view kTypeName = "PongMsg";

    double clientTime = 0;
    double serverTime = 0;

    void Serialize(NetworkWriter& writer) const {
        writer.WriteDouble(clientTime);
        writer.WriteDouble(serverTime);
    }
    bool Deserialize(NetworkReader& reader) {
        return reader.ReadDouble(clientTime) && reader.ReadDouble(serverTime);
    }
};

}  // namespace kestrow
