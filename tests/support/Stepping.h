#pragma once
// The virtual clock of a test with several worlds. A harness says what one frame
// is (which worlds step, in which order, and anything that runs between them);
// this gives it every way a test runs frames: a count, a span of game time, or
// until a condition holds. A condition is polled before each frame up to a cap,
// so a fault fails the test in a bounded number of frames instead of hanging it;
// nothing waits in real time.
namespace kestrow::testing {

// The frame length every multi-world test steps its worlds by: one fixed step.
constexpr float kFrame = 0.02f;

class Stepping {
  public:
    virtual ~Stepping() = default;

    // One frame of every world of the harness.
    virtual void Step() = 0;

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i)
            Step();
    }
    // Steps until `done` holds, at most the harness's cap of frames; whether it holds.
    template <class Done>
    bool StepUntil(Done done) {
        return StepUntil(done, frameCap_);
    }
    template <class Done>
    bool StepUntil(Done done, int cap) {
        for (int i = 0; i < cap && !done(); ++i)
            Step();
        return done();
    }
    // Frames until at least `seconds` of game time have passed: a float frame is a
    // hair short of its nominal length, so a wait that must see a cooldown or a
    // timer run out gets the frame that completes it.
    void StepFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += frame_)
            Step();
    }

    float frame() const { return frame_; }

  protected:
    explicit Stepping(int frameCap, float frame = kFrame) : frameCap_(frameCap), frame_(frame) {}
    Stepping(const Stepping&) = default;
    Stepping& operator=(const Stepping&) = default;

  private:
    int frameCap_;
    float frame_;
};

}  // namespace kestrow::testing
