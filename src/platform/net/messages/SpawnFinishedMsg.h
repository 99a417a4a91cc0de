#pragma once
// Server → client: every object of the world has been sent; start them.
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct SpawnFinishedMsg {
    static constexpr std::string_view kTypeName = "SpawnFinishedMsg";

    void Serialize(NetworkWriter&) const {}
    bool Deserialize(NetworkReader&) { return true; }
};

}  // namespace kestrow
