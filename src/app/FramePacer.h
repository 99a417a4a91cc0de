#pragma once
// Runs a world at a steady rate on the wall clock: measures each frame's real
// length for the world's clock and sleeps away what is left of the frame.
#include <chrono>

namespace kestrow {

class FramePacer {
  public:
    explicit FramePacer(double framesPerSecond);
    // From the next frame on.
    void SetRate(double framesPerSecond);
    // Seconds since the last call (the first call gives one frame's length).
    float NextDelta();
    // Sleeps until the next frame is due.
    void Wait();

  private:
    using Clock = std::chrono::steady_clock;
    Clock::duration frame_;
    Clock::time_point last_;
    Clock::time_point nextDue_;
};

}  // namespace kestrow
