#include "world/NetworkProximityGridChecker.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/render/MeshShape.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkProximityGridChecker) {
    type.Field("visUpdateInterval", &NetworkProximityGridChecker::visUpdateInterval);
    type.Field("forceHidden", &NetworkProximityGridChecker::forceHidden);
}

void NetworkProximityGridChecker::OnStartServer() {
    // A hidden object comes back at the next periodic rebuild, not at once.
    InvokeRepeating(visUpdateInterval, visUpdateInterval, [this] { RebuildObservers(); });
}

bool NetworkProximityGridChecker::OnRebuildObservers(ObserverSet& observers, bool initialize) {
    // Deciding with an empty set hides the object from everyone; otherwise the
    // layer's default (every ready client) stands.
    return forceHidden;
}

bool NetworkProximityGridChecker::OnCheckObserver(NetworkConnectionToClient& connection) {
    return !forceHidden;
}

void NetworkProximityGridChecker::OnSetHostVisibility(bool visible) {
    // The host's client shares the server's object, so hiding means not drawing it.
    for (MeshShape* shape : gameObject().GetComponentsInChildren<MeshShape>(true))
        shape->SetEnabled(visible);
}

void NetworkProximityGridChecker::RebuildObservers() {
    if (NetworkIdentity* identity = netIdentity()) identity->RebuildObservers();
}

}  // namespace kestrow
