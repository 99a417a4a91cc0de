#pragma once
// The few item definitions the database tests store and restore, served by
// ScriptableItem::dict() while the object lives.
#include "items/DefinitionFolder.h"

namespace kestrow {

class ItemDefinitions {
  public:
    ItemDefinitions() {
        folder_.Resource("Wood.json", R"("maxStack": 50, "maxDurability": 0)")
            .Resource("Hatchet.json", R"("maxDurability": 100)")
            .Resource("Rifle.json", R"("maxDurability": 500)")
            .Resource("Berries.json", R"("maxStack": 10, "maxDurability": 0)");
        folder_.registry();
    }

  private:
    DefinitionFolder folder_;
};

}  // namespace kestrow
