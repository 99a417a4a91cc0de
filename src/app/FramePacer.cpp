/*
 * Paces a loop on the steady clock with two separate records: last_ measures how long a frame
 * really took, nextDue_ holds the schedule that the sleep follows.
 */
#include "app/FramePacer.h"

#include <thread>

namespace kestrow {

FramePacer::FramePacer(double framesPerSecond)
    : frame_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / framesPerSecond))),
      last_(Clock::now() - frame_),
      nextDue_(Clock::now()) {}

void FramePacer::SetRate(double framesPerSecond) {
    frame_ = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / framesPerSecond));
}

float FramePacer::NextDelta() {
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return dt;
}

void FramePacer::Wait() {
    // Counted from the previous due time, not from now, so a frame that wakes late shortens the
    // next sleep and the average rate holds.
    nextDue_ += frame_;
    auto now = Clock::now();
    // After a long stall, start counting again rather than racing to catch up.
    if (nextDue_ < now - frame_ * 4) nextDue_ = now;
    std::this_thread::sleep_until(nextDue_);
}

}  // namespace kestrow
