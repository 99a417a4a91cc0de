#pragma once
// A fixed set of worlds stepped in turn, in the order given (a server before its
// clients): the frame of a test that holds its worlds itself, such as a host
// with a remote client, or a server and a client each with its own manager.
#include <initializer_list>
#include <vector>

#include "Stepping.h"
#include "platform/engine/World.h"

namespace kestrow::testing {

class WorldStepper : public Stepping {
  public:
    explicit WorldStepper(std::initializer_list<World*> worlds, int frameCap = 500)
        : Stepping(frameCap), worlds_(worlds) {}

    void Step() override {
        for (World* world : worlds_)
            world->Step(frame());
    }

  private:
    std::vector<World*> worlds_;
};

}  // namespace kestrow::testing
