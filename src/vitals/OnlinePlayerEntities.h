#pragma once
// The server's online players seen as the entities they are, for code below
// the player layer (the shrinking sphere). Player owns the registry itself;
// vitals cannot name Player, so the player layer lends it out here once:
//
//   world.registry<OnlinePlayerEntities>().list = [&world] { ...each Player* as Entity*... };
//
// A world whose player layer installed nothing has no players to hurt.
#include <functional>
#include <vector>

namespace kestrow {

class Entity;

struct OnlinePlayerEntities {
    std::function<std::vector<Entity*>()> list;

    std::vector<Entity*> Players() const { return list ? list() : std::vector<Entity*>{}; }
};

}  // namespace kestrow
