#pragma once
// A placed building piece (foundation, wall, doorway, door, stairs). It is an
// entity, so weapons and monsters can wear it down and it falls when its health
// runs out. What is kept of it is its template's name and its pose: the server
// saves the set of placed structures with every periodic save and re-creates
// them from their templates when it starts.
#include <set>

#include "vitals/Entity.h"

namespace kestrow {

class World;

class Structure : public Entity {
  public:
    // The object tag that marks a spawnable template as a structure.
    static constexpr const char* kTag = "Structure";

    // Server: every structure in the world, in no particular order.
    static std::set<Structure*>& structures(World& world);

    void OnStartServer() override;
    void OnDestroy() override;
};

}  // namespace kestrow
