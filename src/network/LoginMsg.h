#pragma once
// Client → server, the first message of a connection: who logs in, with which
// password hash, from which version of the game. Accepted before login.
#include <string>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct LoginMsg {
    static constexpr std::string_view kTypeName = "LoginMsg";

    std::string account;
    std::string password;  // the client's hash of the password, never the password
    std::string version;

    void Serialize(NetworkWriter& writer) const;
    bool Deserialize(NetworkReader& reader);
    bool operator==(const LoginMsg&) const = default;
};

}  // namespace kestrow
