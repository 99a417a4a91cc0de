#pragma once
// Client → server: make a player object for this connection, the standard way.
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct AddPlayerMsg {
    static constexpr std::string_view kTypeName = "AddPlayerMsg";

    void Serialize(NetworkWriter&) const {}
    bool Deserialize(NetworkReader&) { return true; }
};

}  // namespace kestrow
