#pragma once
// Marks where players may appear. Each start position of a world registers
// itself while it exists; the manager picks one at random or in turn.
#include <vector>

#include "platform/engine/Component.h"

namespace kestrow {

class World;

class NetworkStartPosition : public Component {
  public:
    // The world's start positions, in the order they registered.
    static const std::vector<NetworkStartPosition*>& All(World& world);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kestrow
