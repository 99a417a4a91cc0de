#pragma once
// Interest management of one networked object (server): a client observes the
// object while its player stands in the object's grid cell or one of the eight
// around it. The grids hold every player's connection and every checked
// object by cell; the decisions follow what changed instead of asking every
// object about every player:
//   - a player crossing a cell border starts observing the objects of the
//     cells that came into its neighbourhood and stops observing those of the
//     cells that left it;
//   - an object crossing a cell border rebuilds its own observers from the
//     nine cells around it.
// Objects that never move cost nothing after they spawned.
//
// `forceHidden` hides the object from every client but its owner (a picked-up
// respawning drop, a dead monster while it is away). It takes effect at the
// object's next periodic check (every `visUpdateInterval` seconds); a caller
// that needs it at once rebuilds the observers itself.
//
// A crowd is bounded: each connection observes at most so many players,
// monsters, drops and structures (ObserverBounds). Whoever fights its player
// comes first, then the nearest. A connection with room takes a newcomer at
// once; once a second each player's connection chooses again, so others enter
// as the crowd thins or the player moves.
//
// On a host the host's own client shares the server's objects, so objects it
// does not observe are hidden from drawing rather than destroyed.
#include <array>
#include <cstdint>
#include <limits>

#include "core/NetworkBehaviourNonAlloc.h"
#include "level/Grid2D.h"
#include "level/NetworkProximityGridCheckerGrids.h"
#include "level/ObservedKind.h"
#include "platform/engine/MathUtil.h"
#include "platform/net/ObserverSet.h"

namespace kestrow {

class NetworkProximityGridChecker : public NetworkBehaviourNonAlloc {
  public:
    // Which plane positions are projected on: the ground (x, z) or x, y.
    enum class CheckMethod : int { CheckMethod3D = 0, CheckMethod2D = 1 };

    // Seconds between two periodic checks of this object.
    float visUpdateInterval = 1;
    // No client but the owner observes the object while set.
    bool forceHidden = false;
    CheckMethod checkMethod = CheckMethod::CheckMethod3D;
    // The cell this object's connection is registered under (players only);
    // the sentinel makes the first frame register.
    GridCell previous{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};
    // Local time of the last periodic check.
    double m_VisUpdateTime = 0;

    // The world's grids and settings.
    static NetworkProximityGridCheckerGrids& grids(World& world);

    // Rounds each projected coordinate / resolution to the nearest cell, halves to even.
    GridCell ProjectToGrid(const Vector3& position) const;
    static GridCell ProjectToGrid(const Vector3& position, int32_t resolution, CheckMethod method);
    // The object's current cell.
    GridCell cell() const;
    // Player, monster, drop, structure or other, as found when it spawned.
    ObservedKind kind() const { return kind_; }
    // Server: true while this object and `other` fought within the last seconds.
    bool FoughtWith(const NetworkProximityGridChecker& other) const;

    void OnStartServer() override;
    void OnStopServer() override;
    void Update() override;
    bool OnRebuildObservers(ObserverSet& observers, bool initialize) override;
    bool OnCheckObserver(NetworkConnectionToClient& connection) override;
    void OnSetHostVisibility(bool visible) override;

  private:
    NetworkProximityGridCheckerGrids& grids() const;
    // The player's connection, when this object is a client's player.
    NetworkConnectionToClient* playerConnection() const;
    void MoveObject(const GridCell& to);
    void MoveConnection(NetworkConnectionToClient& connection, const GridCell& to);
    // Shows or hides every object of `cell` to `connection`.
    void ShowCell(const GridCell& cell, NetworkConnectionToClient& connection, bool show);
    void PeriodicCheck();
    void RebuildObservers();

    // Bounds (NetworkProximityGridCheckerBounds.cpp).
    ObservedKind DetectKind() const;
    void ListenForAttackers();
    void RememberAttacker(uint32_t netId);
    // True when `connection` may observe this object: unbounded, its own, already
    // admitted, or admitted now because its connection has room for one more.
    bool Admit(NetworkConnectionToClient& connection);
    void Release(NetworkConnectionToClient* connection);
    void ReleaseAll();
    // The player's own connection chooses what it observes of each bounded kind.
    void ChooseObserved();
    void ChooseObserved(NetworkConnectionToClient& connection, ObservedKind kind);
    void ForgetOwnConnection();
    bool FilterObservers(ObserverSet& observers);

    struct Attack {
        uint32_t netId = 0;
        double time = -1e9;
    };

    GridCell objectCell_{};
    bool inObjectGrid_ = false;
    NetworkConnectionToClient* registered_ = nullptr;  // in the connection grid at `previous`
    bool appliedHidden_ = false;                       // forceHidden as of the last rebuild

    ObservedKind kind_ = ObservedKind::Other;
    NetworkConnectionToClient* ownConnection_ = nullptr;  // a player's, set when it spawns
    ObserverSet admittedBy_;             // connections that count this object against their bound
    std::array<Attack, 4> attackers_{};  // the last ones that hurt this object
    size_t nextAttacker_ = 0;
    uint32_t damageListener_ = 0;
    bool listening_ = false;
    uint64_t chosenIn_ = 0;  // the re-selection that last chose this object
};

}  // namespace kestrow
