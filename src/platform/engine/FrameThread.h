#pragma once
// The thread that steps a world. It alone creates and destroys objects and
// components, moves colliders and runs the physics queries that write (contact
// tests, the step); workers read a world that the frame thread holds still
// while they run (see src/app/DedicatedServer.h for who runs where).
//
// World::Step records its thread at the start of every frame; before the first
// frame any thread may build the world. In checked builds (KESTROW_CHECKS: the
// debug and asan presets) KESTROW_ASSERT_FRAME_THREAD names the operation and
// stops the program when another thread does one of these; release builds
// check nothing and pay nothing.
#include <atomic>
#include <string_view>
#include <thread>

namespace kestrow {

class FrameThread {
  public:
    // Called with the operation's name when the check fails; returns to let it go on.
    using Handler = void (*)(std::string_view operation);

    // The calling thread steps the world from now on.
    void Enter() { id_.store(std::this_thread::get_id(), std::memory_order_relaxed); }
    // True on the frame thread, and on any thread before the first frame.
    bool IsCurrent() const {
        const std::thread::id id = id_.load(std::memory_order_relaxed);
        return id == std::thread::id() || id == std::this_thread::get_id();
    }
    void Check(std::string_view operation) const {
        if (!IsCurrent()) Violated(operation);
    }

    // Tests put their own handler in place (and back); the default prints how to
    // fix the call and aborts.
    static Handler SetHandler(Handler handler);

  private:
    static void Violated(std::string_view operation);

    std::atomic<std::thread::id> id_{};
};

}  // namespace kestrow

#if defined(KESTROW_CHECKS) && KESTROW_CHECKS
#define KESTROW_ASSERT_FRAME_THREAD(frameThread, operation) (frameThread).Check(operation)
#else
#define KESTROW_ASSERT_FRAME_THREAD(frameThread, operation) ((void)0)
#endif
