#pragma once
// The two grids that interest management shares within one world (server):
// where every player's connection stands and where every networked object
// with a proximity checker stands. Held per world (World::registry) so that a
// test running several servers in one process keeps them apart.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "level/ConnectionInterest.h"
#include "level/Grid2D.h"
#include "level/ObservedKind.h"
#include "platform/net/ObserverSet.h"

namespace kestrow {

class NetworkConnectionToClient;
class NetworkProximityGridChecker;

struct NetworkProximityGridCheckerGrids {
    // Visibility range in metres; a cell is a third of it (integer division),
    // so an object is seen from less than one cell away along each axis and
    // never from two cells or more.
    int32_t visRange = 100;
    int32_t resolution() const { return visRange / 3 > 0 ? visRange / 3 : 1; }

    Grid2D<NetworkConnectionToClient*> grid;
    Grid2D<NetworkProximityGridChecker*> objects;

    // At most this many players, monsters, drops and structures per connection.
    ObserverBounds bounds;
    // What each connection observes of the bounded kinds.
    std::unordered_map<NetworkConnectionToClient*, ConnectionInterest> interest;
    // Scratch of one observer rebuild (no rebuild runs inside another's filter).
    ObserverSet nearby;
    std::vector<ObservedCandidate> candidates;
    std::vector<NetworkProximityGridChecker*> observedScratch;
    // Bumped by every re-selection, to mark the chosen objects without a set.
    uint64_t selection = 0;
};

}  // namespace kestrow
