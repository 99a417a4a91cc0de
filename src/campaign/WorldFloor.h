#pragma once
// The floor below a level: a player who got below it (fell through the
// terrain, slipped past the edge of the world, was pushed out by something) is
// put back at a start position, facing its way, rather than falling for ever.
// The floor is the height of this object; the check runs on the server every
// physics step, whatever speed the fall reached. Clients follow the server's
// reset like any other.
#include "platform/engine/Component.h"

namespace kestrow {

class WorldFloor : public Component {
  public:
    // How many players this floor has sent back (the tests and the log read it).
    int returned = 0;

  protected:
    void FixedUpdate() override;
};

}  // namespace kestrow
