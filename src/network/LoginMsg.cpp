/*
 * Sends account, password hash and version in that order; Deserialize must match it and stops at
 * the first failure.
 */
#include "network/LoginMsg.h"

namespace kestrow {

void LoginMsg::Serialize(NetworkWriter& writer) const {
    writer.WriteString(account);
    writer.WriteString(password);
    writer.WriteString(version);
}

bool LoginMsg::Deserialize(NetworkReader& reader) {
    return reader.ReadString(account) && reader.ReadString(password) && reader.ReadString(version);
}

}  // namespace kestrow
