#pragma once
// A bot's care for its vitals: about once a second it looks at its own
// player's hydration, nutrition and health, and when one of them is below
// `threshold` of its maximum it eats, drinks or bandages with the first item
// of its inventory that raises that vital and may be used now. It asks
// through the inventory's server command, as the panel's right click does,
// so load tests exercise the item use on the server.
#include "items/Usability.h"

namespace kestrow {

class Player;

class BotNeeds {
  public:
    float threshold = 0.5f;  // share of a vital's maximum
    double interval = 1;     // seconds between two looks

    // Once per frame while the bot is in the world.
    void Update(Player& self, double now);
    // The inventory slot to use for the lowest vital in need, or -1.
    int SlotToUse(Player& self) const;

  private:
    double nextLook_ = 0;
};

}  // namespace kestrow
