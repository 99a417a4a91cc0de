#pragma once
// SIGINT and SIGTERM ask the frame loop to stop; the loop finishes its frame,
// shuts the world down cleanly and the process exits 0.
namespace kestrow {

class ShutdownSignal {
  public:
    // Installs the handlers (once per process).
    static void Install();
    static bool Requested();
    // For tests and for a world that decides to stop by itself.
    static void Request();
    static void Reset();
};

}  // namespace kestrow
