#include "vitals/OnDeathDestroy.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/net/NetworkServer.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(OnDeathDestroy) {
    type.Base<NetworkBehaviour>();
    type.Method("OnDeath", &OnDeathDestroy::OnDeath);
}

void OnDeathDestroy::OnDeath() {
    if (!RequireServer(*this, "OnDeath")) return;
    if (NetworkServer* server = NetworkServer::Active(world(), "OnDeath"))
        server->Destroy(gameObject());
}

}  // namespace kestrow
