#include "vitals/OnDeathDestroy.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/net/NetworkServer.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(OnDeathDestroy) {
    type.Base<NetworkBehaviour>();
    type.Method("OnDeath", &OnDeathDestroy::OnDeath);
}

// The death event's other listeners run after this one returns, and they
// still need a spawned body (a drop spawns beside it, a call reaches the
// clients), so the destruction is the next thing the frame does after them.
void OnDeathDestroy::OnDeath() {
    if (!RequireServer(*this, "OnDeath") || destroyScheduled_) return;
    destroyScheduled_ = true;
    Invoke(0, [this] {
        if (NetworkServer* server = NetworkServer::Active(world(), "OnDeath"))
            server->Destroy(gameObject());
    });
}

}  // namespace kestrow
