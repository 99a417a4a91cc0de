#pragma once
// The server's check of where an owner says its player went. Each move is one
// owner step; its claimed position may be no farther from the last accepted one
// than the player's controller could have gone in that step:
//  - sideways no faster than the state allows (running only with endurance left,
//    lately), a speed that falls no faster than the slowest braking of any state
//    when the state changes, and sliding downhill at the controller's slide speed;
//    what goes beyond is summed, and a sum past `slack` is refused, so a teleport
//    is refused at once and a small excess (a slide along a wall, rounding) never;
//  - upwards no higher than a jump (plus a step) above the last place where
//    something held the player up (ground under it, a ladder, water), or above the
//    lowest point since, whichever is lower: a fall from a tower does not leave the
//    tower's reach behind. Whether something held the player up is asked of the
//    caller only when a claim would be too high, about where the player last was.
// Passing through colliders is the replay's part: the server moves its own capsule
// along the claims and resets once it is a metre behind.
//
// Plain arithmetic on positions; the player's PlayerMovement feeds it on the server.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/engine/MathUtil.h"
#include "vitals/MoveState.h"

namespace kestrow {

// The limits of one player's controller, in metres and seconds.
struct MoveEnvelope {
    float walkSpeed = 5;
    float runSpeed = 8;
    float crouchSpeed = 1.5f;
    float crawlSpeed = 1;
    float swimSpeed = 4;
    float climbSpeed = 3;
    float slideSpeed = 10;  // the controller's own slide down steep ground
    float braking = 5;      // the slowest any speed falls towards a lower state's
    float jumpHeight = 1.25f;
    float stepOffset = 0.3f;
    float slack = 1;           // metres beyond the speed envelope that are forgiven
    float heightSlack = 0.5f;  // metres above the highest reach that are forgiven
};

class MoveClaimCheck {
  public:
    enum class Verdict { Accepted, TooFast, TooHigh };
    // What held the player up at a place: the height it lets the player stand at
    // (a ladder: the place itself), or nothing.
    using SupportAt = std::function<std::optional<float>(const Vector3& place)>;

    // The player is put at `position` by the server (spawn, reset, respawn); what the
    // speed allowance has used up is kept.
    void Reset(const Vector3& position, const MoveEnvelope& envelope);
    // The player is put back at `position`, where its accepted claims led: nothing
    // held it up there that did not before.
    void Resume(const Vector3& position, const MoveEnvelope& envelope);
    bool started() const { return started_; }
    // Judges one owner step of `dt` seconds to `claim` in `state`; an accepted claim
    // becomes the last one. `canRun`: the player had endurance lately.
    Verdict Check(const Vector3& claim, MoveState state, bool canRun, float dt,
                  const MoveEnvelope& envelope, const SupportAt& supportAt);

    // Something holds the player up at `height` now (the server's copy stands on ground
    // where the last claim led): the reach starts from there.
    void HeldAt(float height);
    const Vector3& last() const { return last_; }
    float excess() const { return excess_; }
    // The highest height the player may be at now.
    float reach() const;

  private:
    static float StateSpeed(MoveState state, bool canRun, const MoveEnvelope& envelope);
    bool FastEnough(const Vector3& claim, MoveState state, bool canRun, float dt,
                    const MoveEnvelope& envelope);
    bool LowEnough(const Vector3& claim, const SupportAt& supportAt);
    static float Rise(const MoveEnvelope& envelope);

    bool started_ = false;
    Vector3 last_{0, 0, 0};
    float speed_ = 0;   // the highest speed the player may have now
    float excess_ = 0;  // metres claimed beyond the speed envelope, not yet forgiven
    float held_ = 0;    // the height something last held the player up at
    float lowest_ = 0;  // the lowest claim since
    float rise_ = 0;    // how far above those the player may get
};

}  // namespace kestrow
