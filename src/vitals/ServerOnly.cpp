/*
 * Tests whether a behaviour runs on a server and otherwise logs which operation was refused on
 * which object, so callers can return on false before changing anything.
 */
#include "vitals/ServerOnly.h"

#include <string>

#include "platform/engine/World.h"
#include "platform/net/NetworkBehaviour.h"

namespace kestrow {

bool RequireServer(const NetworkBehaviour& behaviour, std::string_view operation) {
    if (behaviour.isServer()) return true;
    // Worded like the layer's own guards (NetworkIdentity::RebuildObservers).
    behaviour.world().log().Warning(std::string(operation) + " is server-only: " +
                                    behaviour.gameObject().name() + " is not spawned on a server");
    return false;
}

}  // namespace kestrow
