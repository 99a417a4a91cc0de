#pragma once
// A bot's building: now and then it takes a building piece it carries onto the
// hotbar, selects it and looks around for a spot where the piece fits, then
// uses it there through the hotbar's real command, so the server checks the
// placement as it checks a person's.
namespace kestrow {

class Player;
class World;

class BotBuilding {
  public:
    // Called once per frame while the bot is in the world.
    void Update(World& world, double now);

    int placementsSent() const { return placementsSent_; }

    // Looks for an aim, from straight ahead outwards, at which the piece in hotbar
    // slot `hotbarIndex` passes the client's check, and uses it there. False when
    // no aim fits.
    static bool Place(Player& player, int hotbarIndex);

    double interval = 5;  // seconds between two steps towards a placement

  private:
    double next_ = 2;
    int placementsSent_ = 0;
};

}  // namespace kestrow
