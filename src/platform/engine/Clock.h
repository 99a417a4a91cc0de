#pragma once
// A world's virtual clock. Nothing reads the wall clock: the frame loop (or a
// test) advances it, so a 60 s save interval is tested by advancing 60 s.
#include <cstdint>

namespace kestrow {

class Clock {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;
    // A frame longer than this is cut short, so a stall does not make the
    // world run hundreds of fixed steps to catch up.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    // Seconds since the world started; during a fixed step, the fixed step's time.
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double frameTime() const { return time_; }
    double fixedTime() const { return fixedTime_; }
    // The frame's length; during a fixed step, the fixed step's length.
    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Frame loop only: begins a frame of `dt` seconds and returns how many
    // fixed steps fall into it.
    int BeginFrame(float dt);
    void BeginFixedStep();
    void EndFixedStep();

  private:
    double time_ = 0;
    double fixedTime_ = 0;
    double accumulator_ = 0;
    float deltaTime_ = 0;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace kestrow
