/*
 * Keeps a two-way index of player and container names that shared a transfer. Note enters each
 * link in both maps, LinkedTo gathers a whole connected group without changing them, and Forget
 * takes such a group out again.
 */
#include "player/UnsavedTransfers.h"

#include <deque>

#include "platform/engine/World.h"

namespace kestrow {

UnsavedTransfers& UnsavedTransfers::Of(World& world) {
    return world.registry<UnsavedTransfers>();
}

void UnsavedTransfers::Note(const std::string& player, Kind kind, const std::string& container) {
    players_[player].insert({kind, container});
    containers_[{kind, container}].insert(player);
}

// A walk over the links: players lead to their containers, containers to their players.
UnsavedTransfers::Linked UnsavedTransfers::LinkedTo(const std::string& player) const {
    Linked linked;
    std::set<std::string> seenPlayers{player};
    std::set<Container> seenContainers;
    std::deque<std::string> next{player};
    while (!next.empty()) {
        const std::string name = next.front();
        next.pop_front();
        linked.players.push_back(name);
        auto links = players_.find(name);
        // A player without links still comes back, alone in the list.
        if (links == players_.end()) continue;
        for (const Container& container : links->second) {
            // Each container is expanded once, which ends the walk on circular links. If A used
            // chest X, and B used X and furnace Y, asking for A yields players A and B, storage X
            // and furnace Y.
            if (!seenContainers.insert(container).second) continue;
            (container.first == Kind::Storage ? linked.storages : linked.furnaces)
                .push_back(container.second);
            auto users = containers_.find(container);
            if (users == containers_.end()) continue;
            for (const std::string& other : users->second)
                if (seenPlayers.insert(other).second) next.push_back(other);
        }
    }
    return linked;
}

// Expects a complete group from LinkedTo; a partial one would leave links standing in only one of
// the maps.
void UnsavedTransfers::Forget(const Linked& saved) {
    for (const std::string& player : saved.players)
        players_.erase(player);
    for (const std::string& storage : saved.storages)
        containers_.erase({Kind::Storage, storage});
    for (const std::string& furnace : saved.furnaces)
        containers_.erase({Kind::Furnace, furnace});
}

void UnsavedTransfers::Clear() {
    players_.clear();
    containers_.clear();
}

}  // namespace kestrow
