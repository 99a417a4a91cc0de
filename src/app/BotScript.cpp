#include "app/BotScript.h"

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
    if (jumpHeld_) {
        input.ReleaseKey(KeyCode::Space);
        jumpHeld_ = false;
    }
    if (now >= nextChange_) Choose(input, random, now);
    if (jumping_ && now >= nextJump_) {
        input.PressKey(KeyCode::Space);
        jumpHeld_ = true;
        nextJump_ = now + random.Range(0.8f, 2.5f);
    }
}

void BotScript::Choose(InputService& input, Random& random, double now) {
    Stop(input);
    const auto& activities = Activities();
    const Activity& next =
        activities[static_cast<size_t>(random.Range(0, static_cast<int>(activities.size())))];
    for (KeyCode key : next.keys)
        input.PressKey(key);
    held_ = next.keys;
    jumping_ = next.jumps;
    nextChange_ = now + random.Range(1.0f, 4.0f);
    nextJump_ = now;
}

void BotScript::Stop(InputService& input) {
    for (KeyCode key : held_)
        input.ReleaseKey(key);
    held_.clear();
    if (jumpHeld_) input.ReleaseKey(KeyCode::Space);
    jumpHeld_ = false;
    jumping_ = false;
}

}  // namespace kestrow
