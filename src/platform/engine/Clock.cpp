#include "platform/engine/Clock.h"

#include <algorithm>

namespace kestrow {

int Clock::BeginFrame(float dt) {
    dt = std::clamp(dt, 0.0f, kMaximumDeltaTime);
    deltaTime_ = dt;
    time_ += dt;
    ++frameCount_;
    accumulator_ += dt;
    // A small tolerance keeps 0.02 s frames at exactly one step each despite
    // rounding in the accumulator.
    int steps = static_cast<int>((accumulator_ + 1e-9) / kFixedDeltaTime);
    accumulator_ = std::max(0.0, accumulator_ - steps * static_cast<double>(kFixedDeltaTime));
    return steps;
}

void Clock::BeginFixedStep() {
    fixedTime_ += kFixedDeltaTime;
    inFixedStep_ = true;
}

void Clock::EndFixedStep() {
    inFixedStep_ = false;
}

}  // namespace kestrow
