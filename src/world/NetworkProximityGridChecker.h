#pragma once
// Interest management of one networked world object (server). For now it only
// carries `forceHidden`, which hides the object from every client (a picked-up
// respawning drop, a dead monster between its disappearance and its return);
// otherwise the layer's default applies and every ready client observes it.
// The proximity grid replaces the default with "clients near the object".
#include "core/NetworkBehaviourNonAlloc.h"

namespace kestrow {

class NetworkProximityGridChecker : public NetworkBehaviourNonAlloc {
  public:
    // Seconds between two periodic observer rebuilds.
    float visUpdateInterval = 1;
    // No client observes the object while set (read at every rebuild).
    bool forceHidden = false;

    void OnStartServer() override;
    bool OnRebuildObservers(ObserverSet& observers, bool initialize) override;
    bool OnCheckObserver(NetworkConnectionToClient& connection) override;
    void OnSetHostVisibility(bool visible) override;

  private:
    void RebuildObservers();
};

}  // namespace kestrow
