// What the hand holds is kept between frames: the held kind, which several
// components ask for each frame, and the model under the weapon mount. Every
// change of the selection, of the kind in the selected slot, or of the model
// under the mount must show: on the server (it shoots from the muzzle) and on
// a client that got the player only after the item was in the hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SurvivorSession.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "player/kinds/UsableItem.h"
#include "support/NetSession.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

ItemSlot One(const std::string& name, int32_t ammo = 0) {
    const ScriptableItem* kind = ScriptableItem::dict().FindByName(name);
    EXPECT_NE(kind, nullptr) << name;
    Item item = kind ? Item(*kind) : Item{};
    item.ammo = ammo;
    return ItemSlot{item, 1};
}

// The model under the weapon mount, "" when there is none.
std::string HeldModel(const Player& player) {
    const Transform* model = player.equipment->weaponMount->GetChild(0);
    return model ? model->gameObject().name() : "";
}

std::string HeldKind(const Player& player) {
    const UsableItem* kind = player.hotbar->GetCurrentUsableItemOrHands();
    return kind ? kind->name() : "none";
}

}  // namespace

TEST(HeldItem, KindAndModelFollowEveryChangeOnTheServerAndOnALateClient) {
    NetSession session(2);
    ASSERT_TRUE(session.Listen());
    ASSERT_TRUE(session.Connect(0));
    ASSERT_TRUE(session.Ready(0));
    Player* cara = CreateSurvivor(session.serverWorld(), "Cara");
    ASSERT_NE(cara, nullptr);
    PlayerHotbar& hotbar = *cara->hotbar;
    hotbar.slots.Set(0, One("Bow"));
    ASSERT_TRUE(
        session.server->AddPlayerForConnection(session.connectionOf(0), cara->gameObject()));
    session.StepFor(0.2);
    ASSERT_EQ(HeldModel(*cara), "BowModel");

    // Dan comes in, next to her, once the bow is in Cara's hand.
    ASSERT_TRUE(session.Connect(1));
    ASSERT_TRUE(session.Ready(1));
    Player* dan = CreateSurvivor(session.serverWorld(), "Dan");
    ASSERT_NE(dan, nullptr);
    dan->transform().SetPosition({2, 0, 0});
    ASSERT_TRUE(session.server->AddPlayerForConnection(session.connectionOf(1), dan->gameObject()));
    Player* copy = session.AwaitOnClient<Player>(1, cara->netId());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(session.StepUntil([&] { return HeldModel(*copy) == "BowModel"; }))
        << "the slots came with the player, without callbacks: " << HeldModel(*copy);
    EXPECT_EQ(HeldKind(*copy), "Bow");

    const GameObject* firstBow = &cara->equipment->weaponMount->GetChild(0)->gameObject();
    hotbar.slots.Set(0, One("Bow", 3));
    session.StepFor(0.1);
    EXPECT_EQ(&cara->equipment->weaponMount->GetChild(0)->gameObject(), firstBow)
        << "loading arrows keeps the model";

    struct Case {
        std::string what;
        std::function<void()> change;
        std::string kind, model;
    };
    const std::vector<Case> cases = {
        {"a sword put into the selected slot", [&] { hotbar.slots.Set(0, One("Sword")); }, "Sword",
         "SwordModel"},
        {"the selected slot emptied", [&] { hotbar.slots.Set(0, ItemSlot{}); }, "Hands", ""},
        {"another slot with a bow selected",
         [&] {
             hotbar.slots.Set(3, One("Bow"));
             hotbar.selection = 3;
         },
         "Bow", "BowModel"},
        {"the model destroyed from elsewhere",
         [&] {
             session.serverWorld().Destroy(
                 &cara->equipment->weaponMount->GetChild(0)->gameObject());
         },
         "Bow", "BowModel"},
        {"the first slot selected again, still empty", [&] { hotbar.selection = 0; }, "Hands", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(HeldKind(*cara), c.kind) << "read at once on the server";
        session.Step();
        session.Step();
        EXPECT_EQ(HeldModel(*cara), c.model) << "on the server";
        EXPECT_TRUE(session.StepUntil([&] { return HeldModel(*copy) == c.model; }))
            << "on the client: " << HeldModel(*copy);
        EXPECT_EQ(HeldKind(*copy), c.kind) << "on the client";
    }
}
