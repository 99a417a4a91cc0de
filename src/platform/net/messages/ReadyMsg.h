#pragma once
// Client → server: this client has its scene and wants the world's objects.
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct ReadyMsg {
    static constexpr std::string_view kTypeName = "ReadyMsg";

    void Serialize(NetworkWriter&) const {}
    bool Deserialize(NetworkReader&) { return true; }
};

}  // namespace kestrow
