#pragma once
// Server → client: the login was accepted and the lobby follows. No body; the
// message is its id alone. Accepted before login.
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct LoginSuccessMsg {
    static constexpr std::string_view kTypeName = "LoginSuccessMsg";

    void Serialize(NetworkWriter&) const {}
    bool Deserialize(NetworkReader&) { return true; }
    bool operator==(const LoginSuccessMsg&) const = default;
};

}  // namespace kestrow
