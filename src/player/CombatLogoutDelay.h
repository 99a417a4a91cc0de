#pragma once
// Seconds a dropped player stays in the world after its last fight. The
// setting belongs to the game's network manager, which sits above the player
// layer: it writes its value here (World::registry) when it wakes, and Player
// reads it from here.
namespace kestrow {

struct CombatLogoutDelay {
    double seconds = 5;
};

}  // namespace kestrow
