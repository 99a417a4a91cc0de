#pragma once
// The rest of a scripted start once the player is in the world: a host puts
// its own player where an operator's check or a test's picture needs it,
// turns it to a point, gives it items, and then holds buttons for a while the
// way a user holds a key. Placing and giving happen on the server's own copy
// of the host's player only; a pure client has no such power and logs that it
// ignored them (the server would never take its word for it). Holding is
// plain input, for any client. Client only; removes itself when done.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class Player;

class ScriptedStartActions : public Component {
  public:
    std::optional<Vector3> spawnAt;
    std::optional<Vector3> lookAt;
    std::vector<std::pair<std::string, int>> give;  // item name, amount
    struct Hold {
        std::string button;
        double seconds = 0;
        double every = 0;  // above 0: pressed afresh this often instead of held
    };
    std::vector<Hold> hold;

    // Whether the presses and holds of the start should still wait for it.
    static bool Pending(World& world);

    void Update() override;

  private:
    enum class Stage { Place, Settle, Hold, Done };

    void Place(Player& player);
    void Give(Player& player, const std::string& name, int amount);
    void Aim(Player& player);
    void StartHolds();
    void UpdateHolds();

    struct Held {
        Hold hold;
        double until = 0;
        double nextPress = 0;
        bool down = false;
        int key = -1;    // a KeyCode, or -1 for a mouse button
        int mouse = -1;  // a MouseButton, or -1
    };

    void SetDown(Held& held, bool down);

    Stage stage_ = Stage::Place;
    int settleFrames_ = 0;
    std::vector<Held> held_;
};

}  // namespace kestrow
