#pragma once
// Server → client: the objects of the world follow; hide unspawned scene objects.
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct SpawnStartedMsg {
    static constexpr std::string_view kTypeName = "SpawnStartedMsg";

    void Serialize(NetworkWriter&) const {}
    bool Deserialize(NetworkReader&) { return true; }
};

}  // namespace kestrow
