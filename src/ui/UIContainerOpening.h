#pragma once
// What using a chest or a furnace opens on the client: the main panel, and the
// inventory window beside it, where the items to move in or out are. Client only.

namespace kestrow {

class GameObject;
class World;

class UIContainerOpening {
  public:
    static void Open(World& world, GameObject* inventoryPanel);
};

}  // namespace kestrow
