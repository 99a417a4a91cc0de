#pragma once
// The session of the network library's own tests: every world knows the test
// creatures' templates, and a creature is what a test looks up unless it names
// another component.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "NetTestComponents.h"
#include "support/NetSession.h"

namespace kestrow::testing {

// The templates every world of a network test knows.
inline void AddTestTemplates(World& world) {
    auto networked = [](std::vector<std::string> types) {
        nlohmann::json components = nlohmann::json::array({{{"type", "NetworkIdentity"}}});
        for (auto& type : types)
            components.push_back({{"type", type}});
        return components;
    };
    world.templates().Add("Creature",
                          {{"name", "Creature"}, {"components", networked({"NetTestCreature"})}});
    world.templates().Add(
        "Ghost",
        {{"name", "Ghost"}, {"components", networked({"NetTestCreature", "NetTestVisibility"})}});
    world.templates().Add(
        "Mover",
        {{"name", "Mover"}, {"components", networked({"NetTestCreature", "NetTestMover"})}});
    world.templates().Add("Rock", {{"name", "Rock"}});
}

// A lone world of a network test, with the test templates.
inline LoggedWorld MakeWorld(const std::string& name) {
    return LoggedWorld::Make(name, AddTestTemplates);
}

class NetTestSession : public NetSession {
  public:
    explicit NetTestSession(int clientCount) : NetSession(clientCount, AddTestTemplates) {}

    template <class T = NetTestCreature>
    T* OnServer(GameObject* object) {
        return NetSession::OnServer<T>(object);
    }
    template <class T = NetTestCreature>
    T* OnClient(int i, uint32_t netId) {
        return NetSession::OnClient<T>(i, netId);
    }
    template <class T = NetTestCreature>
    T* AwaitOnClient(int i, uint32_t netId) {
        return NetSession::AwaitOnClient<T>(i, netId);
    }
};

}  // namespace kestrow::testing
