// Registered as "ItemDrop1", its old name, which the levels' scenes use.
#pragma once
// An item drop that also starts a scripted event: picking it up for good
// switches on a scene object (`activates`, "zliemobi" in the scenes: say the
// monsters that wake when the level's key item is taken). A respawning one
// switches on nothing.
#include "level/ItemDrop.h"

namespace kestrow {

class GameObject;

class ActivatingItemDrop : public ItemDrop {
  public:
    GameObject* activates = nullptr;  // activated in the server's scene

  protected:
    void OnPickedUpForGood() override;
};

}  // namespace kestrow
