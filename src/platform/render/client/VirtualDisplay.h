#pragma once
// A private X server (Xvfb) for the render tests and benchmarks, so that they
// open real windows with Mesa's software renderer on machines without a
// screen. It picks a free display number itself and tells us once it is
// ready, so nothing waits on a clock. Client tooling only; the game never
// starts one.
#include <string>

#include <sys/types.h>

namespace kestrow {

class VirtualDisplay {
  public:
    // Starts Xvfb with one screen of that size and points DISPLAY at it.
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool running() const { return pid_ > 0; }
    // ":N", or empty when Xvfb could not be started.
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace kestrow
