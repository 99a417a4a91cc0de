/*
 * Finds members by binary search on the connection id, so an id must not change while its
 * connection is in a set.
 */
#include "platform/net/ObserverSet.h"

#include "platform/net/NetworkConnectionToClient.h"

namespace kestrow {

namespace {

bool ById(const NetworkConnectionToClient* a, const NetworkConnectionToClient* b) {
    return a->connectionId() < b->connectionId();
}

}  // namespace

bool ObserverSet::Contains(const Connection* connection) const {
    // The search stops at the first id that is not smaller; the pointer comparison then decides
    // whether this very connection is there.
    auto it = std::lower_bound(members_.begin(), members_.end(), connection, ById);
    return it != members_.end() && *it == connection;
}

bool ObserverSet::Add(Connection* connection) {
    auto it = std::lower_bound(members_.begin(), members_.end(), connection, ById);
    if (it != members_.end() && *it == connection) return false;
    // Inserting at the place found keeps the order the searches rely on.
    members_.insert(it, connection);
    return true;
}

bool ObserverSet::Remove(const Connection* connection) {
    auto it = std::lower_bound(members_.begin(), members_.end(), connection, ById);
    if (it == members_.end() || *it != connection) return false;
    members_.erase(it);
    return true;
}

}  // namespace kestrow
