#pragma once
// What a bot does with its keys. First it leaves the start as a player leaves
// a crowded spawn: it turns to a heading of its own and runs for a while,
// jumping now and then. Then a few seconds of one activity (standing,
// walking, running, walking in a curve, jumping on the spot or on the run),
// then another, picked from the bot's own random source so that a swarm
// spreads out instead of marching in step. Now and then it also picks a
// hotbar slot, swings or shoots, and reloads. It only presses keys on the bot
// world's input, so every move and use goes through the real components.
#include <vector>

#include "platform/input/KeyCode.h"

namespace kestrow {

class InputService;
class Random;

class BotScript {
  public:
    // Off: the bot only walks and jumps, and never uses or reloads what it holds.
    bool fights = true;

    // Called once per frame while the bot is in the world.
    void Update(InputService& input, Random& random, double now);
    // Lets go of every key (the bot left the world).
    void Stop(InputService& input);
    // The hotbar slot the script picked since the last call, as a step from the
    // selected one (1 the next, -1 the previous), or 0.
    int TakeSlotStep();

    // Still on its way out of the start.
    bool leaving() const { return leaving_ != Leaving::Done; }

  private:
    enum class Leaving { Start, Turn, Run, Done };

    // Turns for a random share of a full turn, then runs from 8 to 30 s.
    void Leave(InputService& input, Random& random, double now);
    void Hold(InputService& input, std::vector<KeyCode> keys);
    void Choose(InputService& input, Random& random, double now);
    // One pick of a hotbar slot, a tap of the primary button or of the reload key.
    void Fight(InputService& input, Random& random);
    void ReleaseTap(InputService& input);

    Leaving leaving_ = Leaving::Start;
    double leaveUntil_ = 0;
    std::vector<KeyCode> held_;
    double nextChange_ = 0;
    double nextJump_ = 0;
    bool jumping_ = false;  // this activity taps the jump key now and then
    bool jumpHeld_ = false;
    double nextFight_ = 0;
    KeyCode tappedKey_ = KeyCode::None;
    bool clickHeld_ = false;
    int fights_ = 0;
    int slotStep_ = 0;
};

}  // namespace kestrow
