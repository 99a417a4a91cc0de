// The interaction hint of the HUD against a real server over loopback: a
// Survivor looking at something it can use within reach.
#include <gtest/gtest.h>

#include "platform/engine/ComponentRegistry.h"
#include "player/Interactable.h"
#include "player/InteractionSession.h"
#include "player/PlayerInteraction.h"
#include "ui/UIInteraction.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace kestrow::testing {

class HintLever : public NetworkBehaviourNonAlloc, public Interactable {
  public:
    std::string GetInteractionText() override { return "Pull lever"; }
    void OnInteractClient(Player&) override {}
    void OnInteractServer(Player&) override {}
};

// Registration lets the template below create the lever by its type name.
KESTROW_COMPONENT(HintLever) {
    type.Base<NetworkBehaviour>();
}

}  // namespace kestrow::testing

TEST(InteractionHint, NamesTheKeyAndWhatItDoesWhileSomethingIsAimedAt) {
    const auto lever = nlohmann::json::parse(R"({
      "name": "HintLever", "layer": 11,
      "components": [{"type": "NetworkIdentity"},
                     {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]},
                     {"type": "HintLever"}]})");
    // The template is added by the callback that receives a World, so Instantiate can find it by
    // name later.
    InteractionSession session{1, [&](World& world) { world.templates().Add("HintLever", lever); }};
    session.Place(0, {0, 0, 0});
    std::string hotkey, action;
    // With no lever spawned yet the call must return false, which shows that the later success
    // comes from the lever.
    EXPECT_FALSE(UIInteraction::Hint(session.own(0), hotkey, action));
    // The player stands at the origin, so the lever hangs 1.6 up and 2 ahead along z. It is
    // created on the server and reaches the client through Spawn.
    GameObject* object = session.serverWorld().Instantiate("HintLever", {0, 1.6f, 2});
    ASSERT_TRUE(session.net.server->Spawn(*object));
    // The condition is the call under test, so the strings checked next were filled by the call
    // that returned true.
    ASSERT_TRUE(
        session.StepUntil([&] { return UIInteraction::Hint(session.own(0), hotkey, action); }));
    EXPECT_EQ(hotkey, "F");
    EXPECT_EQ(action, "Pull lever");
}
