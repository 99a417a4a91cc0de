#pragma once
// What the local player's object received of the slot routing: a component
// that handles the drag-and-drop names the tests use and writes them down.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerRegistry.h"

namespace kestrow::testing {

struct SlotMessage {
    std::string name;
    std::vector<int> args;
    bool operator==(const SlotMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SlotMessage& m) {
    out << m.name << " [";
    for (int a : m.args)
        out << a << " ";
    return out << "]";
}

class SlotReceiver : public Component {
  public:
    std::vector<SlotMessage> received;

    void Listen(const std::string& source, const std::string& target) {
        std::string name = "OnDragAndDrop_" + source + "_" + target;
        HandleMessage<std::array<int, 2>>(name, [this, name](const std::array<int, 2>& pair) {
            received.push_back({name, {pair[0], pair[1]}});
        });
    }
    void ListenClear(const std::string& source) {
        std::string name = "OnDragAndClear_" + source;
        HandleMessage<int>(name, [this, name](const int& index) {
            received.push_back({name, {index}});
        });
    }
};

// A local player whose object records every pairing of the two slot kinds.
inline SlotReceiver& MakeLocalPlayer(World& world) {
    GameObject* object = world.CreateObject("Alice");
    Player* player = object->AddComponent<Player>();
    world.registry<PlayerRegistry>().localPlayer.Reset(player);
    auto* receiver = object->AddComponent<SlotReceiver>();
    for (const char* a : {"InventorySlot", "HotbarSlot"}) {
        for (const char* b : {"InventorySlot", "HotbarSlot"})
            receiver->Listen(a, b);
        receiver->ListenClear(a);
    }
    return *receiver;
}

}  // namespace kestrow::testing
