/*
 * Implements the test components: they turn collection changes into short strings, write and read
 * their own state, and decide which connections may observe an object. The tests read the recorded
 * strings, counters and flags directly from the components' public fields.
 */
#include "NetTestComponents.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"

namespace kestrow::testing {

// Installed in Awake, so changes made to the collections before that leave no record.
void NetTestCreature::Awake() {
    items.callback = [this](ListOp op, int index, const int32_t& before, const int32_t& after) {
        listChanges.push_back(std::to_string(static_cast<int>(op)) + " " + std::to_string(index) +
                              " " + std::to_string(before) + " " + std::to_string(after));
    };
    cooldowns.callback = [this](MapOp op, const int32_t& key, const double& value) {
        // The value is cut to an integer to keep the text short: 1.0 is recorded as "1", and so
        // would 1.9 be.
        mapChanges.push_back(std::to_string(static_cast<int>(op)) + " " + std::to_string(key) +
                             " " + std::to_string(static_cast<int>(value)));
    };
}

void NetTestCreature::OnStartClient() {
    events.push_back("startClient");
    // Kept at this moment to show whether the list was already filled when the client side
    // started.
    itemsSeenAtStartClient = items.size();
}

void NetTestMover::OnSerialize(NetworkWriter& writer, bool initialState) {
    ++serialized;
    // Writes the same single float for initial and later states, so OnDeserialize can ignore the
    // flag as well.
    writer.WriteFloat(speed);
}

bool NetTestMover::OnDeserialize(NetworkReader& reader, bool initialState) {
    return reader.ReadFloat(speed);
}

// forceHidden overrides the list. With only = {2}, connection 2 passes and 1 does not; an empty
// list lets everyone through.
bool NetTestVisibility::Admits(const NetworkConnectionToClient& connection) const {
    return !forceHidden && (only.empty() || std::find(only.begin(), only.end(),
                                                      connection.connectionId()) != only.end());
}

bool NetTestVisibility::OnRebuildObservers(ObserverSet& observers, bool initialize) {
    NetworkServer* server = world().service<NetworkServer>();
    // Adds ready connections that pass the rule, and does not add the owner specially.
    for (auto& [id, connection] : server->connections())
        if (connection->isReady() && Admits(*connection)) observers.insert(connection.get());
    return true;
}

// Uses the same rule as the rebuild, so both ways of asking agree, but does not test readiness.
bool NetTestVisibility::OnCheckObserver(NetworkConnectionToClient& connection) {
    return Admits(connection);
}

KESTROW_COMPONENT(NetTestCreature) {
    type.Base<NetworkBehaviour>();
}

KESTROW_COMPONENT(NetTestMover) {
    type.Base<NetworkBehaviour>();
}

KESTROW_COMPONENT(NetTestVisibility) {
    type.Base<NetworkBehaviour>();
    type.Field("forceHidden", &NetTestVisibility::forceHidden);
}

}  // namespace kestrow::testing
