#pragma once
// A world that serves keeps its players' progress however it stops: the window
// closed, the quit button, SIGINT or SIGTERM, a return to the menu (the level's
// end, leaving from the pause panel) or any other scene change that takes the
// network manager with it. Each of them saves every player in the world as
// offline first, as the dedicated server's shutdown does. The periodic save
// alone would lose up to a minute and leave `online` at 1.
#include <string>

#include "platform/engine/Event.h"

namespace kestrow {

class World;

class ServerStopSave {
  public:
    // Saves before every scene load of `world` for as long as this lives.
    explicit ServerStopSave(World& world);
    ~ServerStopSave();
    ServerStopSave(const ServerStopSave&) = delete;
    ServerStopSave& operator=(const ServerStopSave&) = delete;

    // Saves every player of `world` as offline when the world serves; true
    // when it did (a client, an offline world and an empty server save nothing).
    static bool SaveIfServing(World& world);

  private:
    World& world_;
    Event<const std::string&>::ListenerId listener_ = 0;
};

}  // namespace kestrow
