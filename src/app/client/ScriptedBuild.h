#pragma once
// A scripted start's building step (--build PIECE) on a host: once the host's
// player is in the world it is handed two pieces on a free hotbar slot, selects
// them, turns it to face the player and places it at the first spot ahead where it
// fits, as a bot would; the second stays selected, so its preview and the HUD's
// hint show. For operators' checks and the client's screenshots of
// building; the component removes itself when done. Host only: the piece is
// handed out by the server side of the same world.
#include <string>

#include "platform/engine/Component.h"

namespace kestrow {

class ScriptedBuild : public Component {
  public:
    std::string piece;        // item name
    double giveUpAfter = 10;  // seconds in the world without a spot that fits

    void Update() override;

  private:
    void Finish(const std::string& line);

    int slot_ = -1;
    double startedAt_ = -1;
};

}  // namespace kestrow
