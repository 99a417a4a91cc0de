#include "app/BotScript.h"

#include <utility>

#include "platform/engine/Random.h"
#include "platform/input/InputService.h"

namespace kestrow {

namespace {

struct Activity {
    std::vector<KeyCode> keys;
    bool jumps;
};

// Walking and running win most draws: bots are there to move.
const std::vector<Activity>& Activities() {
    using K = KeyCode;
    static const std::vector<Activity> activities = {
        {{}, false},
        {{K::W}, false},
        {{K::W}, false},
        {{K::W, K::LeftShift}, false},
        {{K::W, K::LeftShift}, true},
        {{K::W, K::Q}, false},
        {{K::W, K::E}, false},
        {{K::E}, false},
        {{}, true},
    };
    return activities;
}

}  // namespace

void BotScript::Update(InputService& input, Random& random, double now) {
    ReleaseTap(input);
    if (now >= nextFight_) {
        Fight(input, random);
        nextFight_ = now + random.Range(0.3f, 2.0f);
    }
    if (jumpHeld_) {
        input.ReleaseKey(KeyCode::Space);
        jumpHeld_ = false;
    }
    if (leaving_ != Leaving::Done) {
        Leave(input, random, now);
    } else if (now >= nextChange_) {
        Choose(input, random, now);
    }
    if (jumping_ && now >= nextJump_) {
        input.PressKey(KeyCode::Space);
        jumpHeld_ = true;
        nextJump_ = now + random.Range(0.8f, 2.5f);
    }
}

// The player turns at 150 degrees a second: up to 2.4 s is any heading.
void BotScript::Leave(InputService& input, Random& random, double now) {
    if (leaving_ != Leaving::Start && now < leaveUntil_) return;
    switch (leaving_) {
        case Leaving::Start:
            Hold(input, {KeyCode::E});
            leaving_ = Leaving::Turn;
            leaveUntil_ = now + random.Range(0.0f, 2.4f);
            return;
        case Leaving::Turn:
            Hold(input, {KeyCode::W, KeyCode::LeftShift});
            jumping_ = true;  // over whatever is in the way
            leaving_ = Leaving::Run;
            leaveUntil_ = now + random.Range(8.0f, 30.0f);
            return;
        case Leaving::Run:
        case Leaving::Done:
            Stop(input);
            leaving_ = Leaving::Done;
            nextChange_ = now;
            return;
    }
}

void BotScript::Hold(InputService& input, std::vector<KeyCode> keys) {
    Stop(input);
    for (KeyCode key : keys)
        input.PressKey(key);
    held_ = std::move(keys);
}

void BotScript::Choose(InputService& input, Random& random, double now) {
    const auto& activities = Activities();
    const Activity& next =
        activities[static_cast<size_t>(random.Range(0, static_cast<int>(activities.size())))];
    Hold(input, next.keys);
    jumping_ = next.jumps;
    nextChange_ = now + random.Range(1.0f, 4.0f);
    nextJump_ = now;
}

// Mostly swings and shots (with the bare hands on an empty slot). A pick is the next or the
// previous slot's key (the number keys belong to the hotbar panel, which a headless bot does
// not have, so the bot presses the key's action on its hotbar).
void BotScript::Fight(InputService& input, Random& random) {
    if (!fights) return;
    // The first act of a bot picks another slot, so every bot holds more than one.
    const int pick = fights_++ == 0 ? 6 : random.Range(0, 10);
    if (pick < 6) {
        input.PressMouseButton(MouseButton::Left);
        clickHeld_ = true;
    } else if (pick < 9) {
        slotStep_ = pick == 6 ? 1 : -1;
    } else {
        tappedKey_ = KeyCode::R;
        input.PressKey(tappedKey_);
    }
}

int BotScript::TakeSlotStep() {
    return std::exchange(slotStep_, 0);
}

void BotScript::ReleaseTap(InputService& input) {
    if (clickHeld_) input.ReleaseMouseButton(MouseButton::Left);
    if (tappedKey_ != KeyCode::None) input.ReleaseKey(tappedKey_);
    clickHeld_ = false;
    tappedKey_ = KeyCode::None;
}

void BotScript::Stop(InputService& input) {
    ReleaseTap(input);
    for (KeyCode key : held_)
        input.ReleaseKey(key);
    held_.clear();
    if (jumpHeld_) input.ReleaseKey(KeyCode::Space);
    jumpHeld_ = false;
    jumping_ = false;
}

}  // namespace kestrow
