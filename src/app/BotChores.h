#pragma once
// What a bot does with its hands besides walking: now and then it crafts the first
// recipe its inventory allows, and puts an item into a chest within reach or takes one
// out, alternately. Everything goes through the player's real drag handlers and
// commands, so the server checks a bot's chores as it checks a person's.
namespace kestrow {

class Player;
class World;

class BotChores {
  public:
    // Called once per frame while the bot is in the world.
    void Update(World& world, double now);

    int craftsSent() const { return craftsSent_; }
    int chestMovesSent() const { return chestMovesSent_; }

    double interval = 3;  // seconds between two chores
    bool crafts = true;   // off: chests only

  private:
    bool Craft(Player& player);
    bool UseChest(Player& player);

    double next_ = 1;
    bool putNext_ = true;
    int craftsSent_ = 0;
    int chestMovesSent_ = 0;
};

}  // namespace kestrow
