#include "app/ShutdownSignal.h"

#include <atomic>
#include <csignal>

namespace kestrow {

namespace {

std::atomic<bool> requested{false};

extern "C" void OnSignal(int) {
    // A handler may do very little safely, so it only sets the flag.
    requested.store(true);
}

}  // namespace

void ShutdownSignal::Install() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A file-size limit reached by a save must fail that save (which is kept and tried
    // again), not kill the server with everything it holds in memory.
    signal(SIGXFSZ, SIG_IGN);
}

bool ShutdownSignal::Requested() {
    return requested.load();
}
void ShutdownSignal::Request() {
    requested.store(true);
}
void ShutdownSignal::Reset() {
    requested.store(false);
}

}  // namespace kestrow
