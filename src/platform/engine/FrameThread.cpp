/*
 * Holds the process-wide answer to a failed thread check: one atomic function pointer, shared by
 * every FrameThread, which Violated calls with the operation's name.
 */
#include "platform/engine/FrameThread.h"

#include <cstdio>
#include <cstdlib>

namespace kestrow {

namespace {

void Abort(std::string_view operation) {
    std::fprintf(stderr,
                 "%.*s called off the frame thread: only the thread that steps the world may "
                 "create or destroy objects, move colliders or run physics queries that write. "
                 "Hand the work back to the frame (a queued result it applies) instead.\n",
                 static_cast<int>(operation.size()), operation.data());
    std::abort();
}

std::atomic<FrameThread::Handler> handler{&Abort};

}  // namespace

FrameThread::Handler FrameThread::SetHandler(Handler next) {
    // Null puts the default back, so Violated can call the pointer untested.
    return handler.exchange(next ? next : &Abort);
}

void FrameThread::Violated(std::string_view operation) {
    handler.load()(operation);
}

}  // namespace kestrow
