#pragma once
// An item drop that also starts a scripted event: picking it up for good
// switches on a scene object (`zliemobi`, say the monsters that wake when
// the level's key item is taken). A respawning one switches on nothing.
#include "level/ItemDrop.h"

namespace kestrow {

class GameObject;

class ItemDrop1 : public ItemDrop {
  public:
    GameObject* zliemobi = nullptr;  // activated in the server's scene

  protected:
    void OnPickedUpForGood() override;
};

}  // namespace kestrow
