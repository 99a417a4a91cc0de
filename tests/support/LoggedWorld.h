#pragma once
// A bare world of a test (no game data folder, no network manager) with the log
// it writes captured, for a test that reads what the world said. `setUp` runs
// first, before anything else is added: what every world of the test ships with.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"

namespace kestrow::testing {

using WorldSetUp = std::function<void(World&)>;

struct LoggedWorld {
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;

    static LoggedWorld Make(const std::string& name, const WorldSetUp& setUp = {}) {
        LoggedWorld made{std::make_unique<World>(WorldOptions{.name = name}), nullptr};
        made.log = std::make_unique<LogCapture>(made.world->log());
        if (setUp) setUp(*made.world);
        return made;
    }
};

}  // namespace kestrow::testing
