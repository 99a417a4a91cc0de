#pragma once
// A bot's eye for things on the ground: about twice a second it looks for
// the nearest item drop its own client sees within the interaction reach of
// its head and aims the interaction command at it, the way a player presses
// "Use" while looking at a pick-up. The server casts again from its own copy,
// so a bot takes only what a player standing there could take.
namespace kestrow {

class ItemDrop;
class Player;

class BotPickups {
  public:
    double interval = 0.5;  // seconds between two looks

    // Once per frame while the bot is in the world.
    void Update(Player& self, double now);
    // The nearest drop within reach of the head, or none.
    static ItemDrop* NearestInReach(Player& self);

  private:
    double nextLook_ = 0;
};

}  // namespace kestrow
