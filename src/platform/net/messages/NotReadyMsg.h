#pragma once
// Server → client: stop expecting objects (the server is changing scene).
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct NotReadyMsg {
    static constexpr std::string_view kTypeName = "NotReadyMsg";

    void Serialize(NetworkWriter&) const {}
    bool Deserialize(NetworkReader&) { return true; }
};

}  // namespace kestrow
