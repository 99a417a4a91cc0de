#include "level/NetworkProximityGridChecker.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/render/MeshShape.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkProximityGridChecker) {
    type.Field("visUpdateInterval", &NetworkProximityGridChecker::visUpdateInterval);
    type.Field("forceHidden", &NetworkProximityGridChecker::forceHidden);
    type.Field("checkMethod", &NetworkProximityGridChecker::checkMethod);
}

NetworkProximityGridCheckerGrids& NetworkProximityGridChecker::grids(World& world) {
    return world.registry<NetworkProximityGridCheckerGrids>();
}

NetworkProximityGridCheckerGrids& NetworkProximityGridChecker::grids() const {
    return grids(world());
}

GridCell NetworkProximityGridChecker::ProjectToGrid(const Vector3& position, int32_t resolution,
                                                    CheckMethod method) {
    const double second = method == CheckMethod::CheckMethod3D ? position.z : position.y;
    // nearbyint rounds in the default mode: to nearest, exact halves to even.
    auto round = [resolution](double v) {
        const double cell = std::nearbyint(v / resolution);
        if (!(cell > -2147483648.0)) return std::numeric_limits<int32_t>::min();  // also NaN
        if (cell > 2147483647.0) return std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(cell);
    };
    return {round(position.x), round(second)};
}

GridCell NetworkProximityGridChecker::ProjectToGrid(const Vector3& position) const {
    return ProjectToGrid(position, grids().resolution(), checkMethod);
}

GridCell NetworkProximityGridChecker::cell() const {
    return ProjectToGrid(transform().position());
}

NetworkConnectionToClient* NetworkProximityGridChecker::playerConnection() const {
    NetworkConnectionToClient* owner = connectionToClient();
    return owner && owner->identity() == netIdentity() ? owner : nullptr;
}

void NetworkProximityGridChecker::OnStartServer() {
    kind_ = DetectKind();
    ownConnection_ = playerConnection();
    ListenForAttackers();
    objectCell_ = cell();
    grids().objects.Add(objectCell_, this);
    inObjectGrid_ = true;
    appliedHidden_ = forceHidden;
    m_VisUpdateTime = world().time();
}

void NetworkProximityGridChecker::OnStopServer() {
    ReleaseAll();
    ForgetOwnConnection();
    if (inObjectGrid_) grids().objects.Remove(objectCell_, this);
    inObjectGrid_ = false;
    // The connection leaves the grid; what it observes now it keeps until
    // those objects move or it goes (a player leaves by disconnecting).
    if (registered_) grids().grid.Remove(previous, registered_);
    registered_ = nullptr;
    previous = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};
}

void NetworkProximityGridChecker::Update() {
    if (!isServer() || !inObjectGrid_) return;
    const GridCell now = cell();
    if (NetworkConnectionToClient* connection = playerConnection();
        connection && (now != previous || registered_ != connection))
        MoveConnection(*connection, now);
    if (now != objectCell_) MoveObject(now);
    if (world().time() - m_VisUpdateTime > visUpdateInterval) PeriodicCheck();
}

void NetworkProximityGridChecker::MoveObject(const GridCell& to) {
    grids().objects.Remove(objectCell_, this);
    grids().objects.Add(to, this);
    objectCell_ = to;
    RebuildObservers();
}

// Only the cells that entered or left the 3 x 3 neighbourhood change anything.
void NetworkProximityGridChecker::MoveConnection(NetworkConnectionToClient& connection,
                                                 const GridCell& to) {
    const bool wasRegistered = registered_ == &connection;
    if (registered_) grids().grid.Remove(previous, registered_);
    grids().grid.Add(to, &connection);
    registered_ = &connection;
    const GridCell from = previous;
    previous = to;
    for (const GridCell& offset : Grid2D<NetworkConnectionToClient*>::neighbourOffsets) {
        const GridCell entered = to + offset;
        if (!wasRegistered || !AreNeighbours(entered, from)) ShowCell(entered, connection, true);
        const GridCell left = from + offset;
        if (wasRegistered && !AreNeighbours(left, to)) ShowCell(left, connection, false);
    }
}

void NetworkProximityGridChecker::ShowCell(const GridCell& cell,
                                           NetworkConnectionToClient& connection, bool show) {
    grids().objects.ForEachAt(cell, [&connection, show](NetworkProximityGridChecker* object) {
        NetworkIdentity* identity = object->netIdentity();
        if (!identity) return;
        if (show) {
            identity->ShowTo(connection);
        } else {
            identity->HideFrom(connection);
            object->Release(&connection);
        }
    });
}

// Movement is handled as it happens; what is left to a timer is a change of
// forceHidden, which the items and monsters set without rebuilding, and a
// player's choice of what it observes when more is near than its bounds allow.
void NetworkProximityGridChecker::PeriodicCheck() {
    m_VisUpdateTime = world().time();
    if (forceHidden != appliedHidden_) RebuildObservers();
    ChooseObserved();
}

void NetworkProximityGridChecker::RebuildObservers() {
    if (NetworkIdentity* identity = netIdentity(); identity && identity->isServer())
        identity->RebuildObservers();
}

bool NetworkProximityGridChecker::OnRebuildObservers(ObserverSet& observers, bool initialize) {
    appliedHidden_ = forceHidden;
    return FilterObservers(observers);
}

bool NetworkProximityGridChecker::OnCheckObserver(NetworkConnectionToClient& connection) {
    if (forceHidden) return false;
    NetworkIdentity* player = connection.identity();
    if (!player) return false;
    // The cells the grids hold, so this answer agrees with the grids' moves.
    const GridCell own = inObjectGrid_ ? objectCell_ : cell();
    auto* checker = player->GetComponent<NetworkProximityGridChecker>();
    const GridCell theirs = checker && checker->registered_ == &connection
                                ? checker->previous
                                : ProjectToGrid(player->transform().position());
    return AreNeighbours(own, theirs) && Admit(connection);
}

void NetworkProximityGridChecker::OnSetHostVisibility(bool visible) {
    // The host's client shares the server's object, so hiding means not drawing it.
    for (MeshShape* shape : gameObject().GetComponentsInChildren<MeshShape>(true))
        shape->SetEnabled(visible);
}

}  // namespace kestrow
