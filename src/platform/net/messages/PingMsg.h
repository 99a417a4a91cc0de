#pragma once
// Client → server: the client's clock when it sent this; answered by PongMsg.
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct PingMsg {
    static constexpr std::string_view kTypeName = "PingMsg";

    double clientTime = 0;

    void Serialize(NetworkWriter& writer) const { writer.WriteDouble(clientTime); }
    bool Deserialize(NetworkReader& reader) { return reader.ReadDouble(clientTime); }
};

}  // namespace kestrow
