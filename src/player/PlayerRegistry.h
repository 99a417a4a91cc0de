#pragma once
// The players a world knows, held per world (World::registry) so that a test
// running a server and two clients in one process keeps them apart:
// `onlinePlayers` is filled on the server only, `localPlayer` on a client.
#include <map>
#include <string>

#include "platform/engine/WeakRef.h"

namespace kestrow {

class Player;

struct PlayerRegistry {
    // By object name (the character name). Players enter when they start on
    // the server and leave when destroyed, unless a newer one took the name.
    std::map<std::string, Player*> onlinePlayers;
    // This client's own player; reads as null once that object is destroyed.
    WeakRef<Player> localPlayer;
};

}  // namespace kestrow
