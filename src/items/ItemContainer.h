#pragma once
// The base of every networked item container (inventory, storage chest, worn
// equipment, hotbar): a fixed-length list of slots that the server changes and
// every observer keeps a copy of. The owner decides the number of slots and
// fills the list with empty slots when the object is created or loaded; no
// container operation inserts or removes slots afterwards.
#include <cstdint>
#include <string>

#include "core/NetworkBehaviourNonAlloc.h"
#include "items/SyncListItemSlot.h"

namespace kestrow {

class ItemContainer : public NetworkBehaviourNonAlloc {
  public:
    // Abstract: only the concrete containers are placed on objects.
    ~ItemContainer() override = 0;

    SyncListItemSlot slots{this};

    // Index of the first non-empty slot holding the definition of exactly that
    // name (case-sensitive), or -1. Reloading finds its ammunition this way.
    int32_t GetItemIndexByName(const std::string& itemName) const;
};

}  // namespace kestrow
