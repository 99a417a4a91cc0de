// The per-connection bounds of interest management: which of the players,
// monsters, drops and structures near a player its connection observes when
// more are near than it may hold.
#include <algorithm>

#include "level/ItemDrop.h"
#include "level/Monster.h"
#include "level/NetworkProximityGridChecker.h"
#include "level/Structure.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkIdentity.h"
#include "vitals/Combat.h"

namespace kestrow {
namespace {

// How long a hit keeps two fighters in each other's view, however big the crowd.
constexpr double kFightMemory = 10;
// A held object's share of its squared distance when the nearest are chosen again.
constexpr float kHeldShare = 0.8f * 0.8f;

}  // namespace

ObservedKind NetworkProximityGridChecker::DetectKind() const {
    if (playerConnection()) return ObservedKind::Player;
    if (GetComponent<Monster>()) return ObservedKind::Monster;
    if (GetComponent<ItemDrop>()) return ObservedKind::Drop;
    if (GetComponent<Structure>()) return ObservedKind::Structure;
    return ObservedKind::Other;
}

void NetworkProximityGridChecker::ListenForAttackers() {
    Combat* combat = GetComponent<Combat>();
    if (!combat || listening_) return;
    // Persistent: a run-time SetListener elsewhere must not take it away.
    damageListener_ =
        combat->onServerReceivedDamage.AddPersistentListener([this](Entity* attacker, int32_t) {
            if (attacker) RememberAttacker(attacker->netId());
        });
    listening_ = true;
}

void NetworkProximityGridChecker::RememberAttacker(uint32_t netId) {
    for (Attack& attack : attackers_)
        if (attack.netId == netId) {
            attack.time = world().time();
            return;
        }
    attackers_[nextAttacker_] = {netId, world().time()};
    nextAttacker_ = (nextAttacker_ + 1) % attackers_.size();
}

bool NetworkProximityGridChecker::FoughtWith(const NetworkProximityGridChecker& other) const {
    const double since = world().time() - kFightMemory;
    auto hurtBy = [since](const NetworkProximityGridChecker& victim, uint32_t netId) {
        for (const Attack& attack : victim.attackers_)
            if (attack.netId == netId && netId != 0 && attack.time >= since) return true;
        return false;
    };
    return hurtBy(*this, other.netId()) || hurtBy(other, netId());
}

bool NetworkProximityGridChecker::Admit(NetworkConnectionToClient& connection) {
    const ObserverBounds& bounds = grids().bounds;
    if (!bounds.bounded(kind_) || &connection == ownConnection_) return true;
    if (admittedBy_.Contains(&connection)) return true;
    std::vector<NetworkProximityGridChecker*>& observed = grids().interest[&connection].of(kind_);
    if (observed.size() >= bounds.of(kind_)) return false;
    observed.push_back(this);
    admittedBy_.Add(&connection);
    return true;
}

void NetworkProximityGridChecker::Release(NetworkConnectionToClient* connection) {
    if (!admittedBy_.Remove(connection)) return;
    auto& interest = grids().interest;
    if (auto it = interest.find(connection); it != interest.end()) it->second.Remove(kind_, this);
}

void NetworkProximityGridChecker::ReleaseAll() {
    while (!admittedBy_.empty())
        Release(*admittedBy_.begin());
}

// A player that goes takes its connection out of every object it counted.
void NetworkProximityGridChecker::ForgetOwnConnection() {
    if (!ownConnection_) return;
    auto& interest = grids().interest;
    if (auto it = interest.find(ownConnection_); it != interest.end()) {
        for (auto& observed : it->second.admitted)
            for (NetworkProximityGridChecker* object : observed)
                object->admittedBy_.Remove(ownConnection_);
        interest.erase(it);
    }
    ownConnection_ = nullptr;
}

// The connections of the nine cells around, less those whose bound is full.
// Connections that left the neighbourhood stop counting this object.
bool NetworkProximityGridChecker::FilterObservers(ObserverSet& observers) {
    NetworkProximityGridCheckerGrids& shared = grids();
    if (forceHidden) {
        ReleaseAll();
        return true;
    }
    const GridCell at = inObjectGrid_ ? objectCell_ : cell();
    if (!shared.bounds.bounded(kind_)) {
        shared.grid.GetWithNeighbours(at, observers);
        return true;
    }
    ObserverSet& nearby = shared.nearby;
    nearby.Clear();
    shared.grid.GetWithNeighbours(at, nearby);
    for (size_t i = admittedBy_.size(); i-- > 0;) {
        NetworkConnectionToClient* connection = *(admittedBy_.begin() + static_cast<long>(i));
        if (!nearby.Contains(connection)) Release(connection);
    }
    for (NetworkConnectionToClient* connection : nearby)
        if (Admit(*connection)) observers.Add(connection);
    return true;
}

void NetworkProximityGridChecker::ChooseObserved() {
    if (!registered_ || registered_ != ownConnection_) return;
    for (size_t kind = 0; kind < kBoundedKinds; ++kind)
        ChooseObserved(*registered_, static_cast<ObservedKind>(kind));
}

// The fighters and the nearest, up to the bound; the rest of the neighbourhood
// stays out until the crowd thins or the player moves. A held object counts as
// 0.8 of its distance (kHeldShare is that squared), so a newcomer takes its place
// only from a fifth nearer.
void NetworkProximityGridChecker::ChooseObserved(NetworkConnectionToClient& connection,
                                                 ObservedKind kind) {
    NetworkProximityGridCheckerGrids& shared = grids();
    std::vector<ObservedCandidate>& candidates = shared.candidates;
    candidates.clear();
    const Vector3 here = transform().position();
    for (const GridCell& offset : Grid2D<NetworkProximityGridChecker*>::neighbourOffsets)
        shared.objects.ForEachAt(previous + offset, [&](NetworkProximityGridChecker* object) {
            if (object == this || object->kind_ != kind || object->forceHidden ||
                !object->netIdentity())
                return;
            const Vector3 d = object->transform().position() - here;
            float key = FoughtWith(*object) ? -1.f : d.x * d.x + d.z * d.z;
            // One already held gives way only to one clearly nearer: in a moving crowd
            // the nearest set would otherwise change every second, and each change
            // costs the client a copy built and one destroyed.
            if (key > 0 && object->admittedBy_.Contains(&connection)) key *= kHeldShare;
            candidates.push_back({object, key});
        });
    const size_t most = shared.bounds.of(kind);
    auto nearer = [](const ObservedCandidate& a, const ObservedCandidate& b) {
        return a.key < b.key;
    };
    if (candidates.size() > most)
        std::nth_element(candidates.begin(), candidates.begin() + static_cast<long>(most),
                         candidates.end(), nearer);
    const size_t chosen = std::min(most, candidates.size());
    const uint64_t selection = ++shared.selection;
    for (size_t i = 0; i < chosen; ++i)
        candidates[i].object->chosenIn_ = selection;
    // Out first, so the chosen find room.
    std::vector<NetworkProximityGridChecker*>& observed = shared.observedScratch;
    observed = shared.interest[&connection].of(kind);
    for (NetworkProximityGridChecker* object : observed)
        if (object->chosenIn_ != selection) {
            if (NetworkIdentity* identity = object->netIdentity()) identity->HideFrom(connection);
            object->Release(&connection);
        }
    for (size_t i = 0; i < chosen; ++i) {
        NetworkProximityGridChecker* object = candidates[i].object;
        if (object->admittedBy_.Contains(&connection)) continue;
        object->Admit(connection);
        object->netIdentity()->ShowTo(connection);
    }
}

}  // namespace kestrow
