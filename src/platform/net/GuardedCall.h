#pragma once
// Runs a game callback from inside the layer (a manager moment, outside any
// message handler) so that an exception it throws stops there with a log line
// instead of unwinding through the transport.
#include <exception>
#include <string>
#include <string_view>

#include "platform/engine/Logger.h"

namespace kestrow {

template <class F>
void GuardedCall(const Logger& log, std::string_view what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log.Error(std::string(what) + " failed: " + e.what());
    }
}

}  // namespace kestrow
