#pragma once
// Server → client: a refusal the user sees. The server never hangs up itself; the
// client closes the connection when causesDisconnect is set. Accepted before login.
#include <string>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct ErrorMsg {
    static constexpr std::string_view kTypeName = "ErrorMsg";

    std::string text;
    bool causesDisconnect = false;

    void Serialize(NetworkWriter& writer) const;
    bool Deserialize(NetworkReader& reader);
    bool operator==(const ErrorMsg&) const = default;
};

}  // namespace kestrow
