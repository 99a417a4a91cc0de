// Finding what to use near the aim, over real loopback worlds with the shipped
// pick-up and water templates: a pick-up lying a little beside the crosshair is
// found, one farther off or behind a wall is not, and the pond is drunk from
// where the aim meets its surface.
#include <gtest/gtest.h>

#include <string>

#include "InteractionSession.h"
#include "level/ItemDrop.h"
#include "level/WaterSource.h"
#include "player/Interactable.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "vitals/Hydration.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

struct AimAndDrink : ::testing::Test {
    InteractionSession session{1};

    void SetUp() override {
        ASSERT_EQ(session.owns.size(), 1u);
        session.Place(0, {0, 0, 0});
    }
    // A shipped template spawned on the server at `at`, and its client copy.
    GameObject* Spawn(const std::string& name, Vector3 at, Vector3 scale = {1, 1, 1}) {
        GameObject* object = session.serverWorld().Instantiate(name, at);
        EXPECT_NE(object, nullptr) << name;
        object->transform().SetLocalScale(scale);
        PhysicsWorld::Of(session.serverWorld()).SyncTransforms();
        if (object->GetComponent<NetworkIdentity>()) {
            EXPECT_TRUE(session.net.server->Spawn(*object));
            session.Steps(3);
        }
        return object;
    }
    // A scene object that is not networked is in every world's copy of the level.
    void PlaceOnBothSides(const std::string& name, Vector3 at, Vector3 scale) {
        for (World* world : {&session.serverWorld(), &session.clientWorld(0)}) {
            GameObject* object = world->Instantiate(name, at);
            ASSERT_NE(object, nullptr);
            object->transform().SetLocalScale(scale);
            PhysicsWorld::Of(*world).SyncTransforms();
        }
    }
    // A wall across the way, on both sides, or none.
    void SetWall(bool standing) {
        for (World* world : {&session.serverWorld(), &session.clientWorld(0)})
            if (GameObject* old = world->Find("Wall")) world->Destroy(old);
        session.Step();
        for (World* world : {&session.serverWorld(), &session.clientWorld(0)})
            if (standing) AddSolidBox(*world, "Wall", {0, 0.5f, 1.2f}, {3, 3, 0.2f});
    }
    // What the client's survivor finds aiming from its head at `point`.
    Interactable* AimedAt(Vector3 point) {
        Player& own = session.own(0);
        return own.interaction->RaycastFindInteractable(point - own.look->headPosition());
    }
    int32_t Carried(const std::string& item) {
        int32_t n = 0;
        for (const ItemSlot& slot : session.onServer(0).inventory->slots)
            if (slot.amount > 0 && slot.item.name() == item) n += slot.amount;
        return n;
    }
};

}  // namespace

// A log stands 2 m ahead: 0.25 m wide, its pivot on the floor. The aim meets
// the floor at the given point.
TEST_F(AimAndDrink, APickupIsFoundWithinASmallDistanceOfTheAimAndInSightOnly) {
    struct Case {
        const char* what;
        Vector3 aim;
        bool wall;
        bool found;
    };
    const Case cases[] = {
        {"straight at it", {0, 0.4f, 2}, false, true},
        {"the floor 0.25 m to its side", {0.25f, 0, 2}, false, true},
        {"the floor just short of it", {0, 0, 1.7f}, false, true},
        {"the floor 0.6 m to its side", {0.6f, 0, 2}, false, false},
        {"the floor half a metre short of it", {0, 0, 1.4f}, false, false},
        {"beside it, a wall between", {0.25f, 0, 2}, true, false},
    };
    GameObject* log = Spawn("PickupWood", {0, 0, 2});
    auto* drop = log->GetComponent<ItemDrop>();
    ItemDrop* copy = session.net.AwaitOnClient<ItemDrop>(0, drop->netId());
    ASSERT_NE(copy, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWall(c.wall);
        EXPECT_EQ(AimedAt(c.aim), c.found ? copy : nullptr);
    }
    SetWall(false);
    session.Step();
    const int32_t before = Carried("Wood");
    session.own(0).interaction->CmdInteract({0.25f, 0, 2});
    ASSERT_TRUE(session.StepUntil([&] { return Carried("Wood") > before; }))
        << "the server finds it beside the aim too, and the log is picked up";
}

// The pond's volume is a trigger 4 m across whose surface lies 0.1 m above
// the floor, its near edge 2 m ahead.
TEST_F(AimAndDrink, ThePondIsDrunkFromWhereTheAimMeetsItsSurface) {
    PlaceOnBothSides("Water", {0, -0.4f, 4}, {4, 1, 4});
    struct Case {
        const char* what;
        Vector3 aim;
        bool wall;
        int32_t before, after;
    };
    Hydration& hydration = *session.onServer(0).hydration;
    const int32_t max = hydration.max();
    const Case cases[] = {
        {"its near water", {0, 0.1f, 2.5f}, false, 40, 65},
        {"its near water, nearly full", {0, 0.1f, 2.5f}, false, max - 5, max},
        {"the floor short of it", {0, 0, 1.5f}, false, 40, 40},
        {"water beyond reach", {0, 0.1f, 4.0f}, false, 40, 40},
        {"its water behind a wall", {0, 0.1f, 2.5f}, true, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWall(c.wall);
        hydration.SetCurrent(c.before);
        Interactable* aimed = AimedAt(c.aim);
        EXPECT_EQ(aimed != nullptr, c.after != c.before);
        if (aimed) EXPECT_EQ(aimed->GetInteractionText(), "Drink");
        session.own(0).interaction->CmdInteract(c.aim);
        session.Steps(10);
        EXPECT_EQ(hydration.current(), c.after);
    }
}
