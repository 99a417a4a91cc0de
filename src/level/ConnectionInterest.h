#pragma once
// The bounded objects one connection observes, by kind: the other side of each
// object's `admittedBy` set, so a connection that goes can be taken out of the
// objects that admitted it, and its counts are the lists' sizes.
#include <algorithm>
#include <array>
#include <vector>

#include "level/ObservedKind.h"

namespace kestrow {

class NetworkProximityGridChecker;

// An object a connection could observe, and how much it wants to: fighting
// first, then by squared distance.
struct ObservedCandidate {
    NetworkProximityGridChecker* object = nullptr;
    float key = 0;
};

struct ConnectionInterest {
    std::array<std::vector<NetworkProximityGridChecker*>, kBoundedKinds> admitted;

    std::vector<NetworkProximityGridChecker*>& of(ObservedKind kind) {
        return admitted[static_cast<size_t>(kind)];
    }
    void Remove(ObservedKind kind, NetworkProximityGridChecker* object) {
        std::vector<NetworkProximityGridChecker*>& list = of(kind);
        auto found = std::find(list.begin(), list.end(), object);
        if (found == list.end()) return;
        *found = list.back();
        list.pop_back();
    }
};

}  // namespace kestrow
