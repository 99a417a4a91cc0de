// Items leaving the inventory for the world and coming back: drops on death
// and by hand, pick-ups, respawning resource spots. Real loopback sockets,
// a real navigation mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "../player/InventorySession.h"
#include "items/ItemCodec.h"
#include "level/ActivatingItemDrop.h"
#include "level/ItemDrop.h"
#include "level/NetworkProximityGridChecker.h"
#include "level/Storage.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshShape.h"
#include "player/ItemModel.h"
#include "vitals/Combat.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using Names = std::vector<std::string>;

}  // namespace

// Setting health to 0 is all it takes: the pick-ups are looked for with no step in between, so the
// drop has to happen within that call.
TEST_F(InventorySession, DeathDropsEveryStackAsItsOwnPickupOnTheNavigationMesh) {
    Clear();
    Put(0, Stack("Wood", 12));
    Put(3, Stack("Berries", 4));  // names no drop template of its own
    Put(7, Stack("LeatherCap", 1));
    const Vector3 body = alice->transform().position();
    alice->health->SetCurrent(0);

    std::vector<GameObject*> pickups = PickupObjects(server());
    ASSERT_EQ(pickups.size(), 3u);
    for (GameObject* pickup : pickups) {
        const Vector3 p = pickup->transform().position();
        NavMeshHit hit;
        EXPECT_TRUE(Navigation::Of(server()).mesh()->SamplePosition(p, hit, 0.2f)) << p.x;
        // Only x and z are compared, so a difference in height between body and pick-up does not
        // count against the radius. The 0.01 allows for rounding.
        EXPECT_LE(glm::distance(Vector2(p.x, p.z), Vector2(body.x, body.z)),
                  inventory().dropRadius + 0.01f);
    }
    EXPECT_EQ(pickups[0]->name(), "PickupWood");
    EXPECT_EQ(pickups[1]->name(), "PickupGeneric") << "an item without a drop is still placed";
    EXPECT_EQ(Contents(inventory().slots), (Names(10, "")));
    // Clearing a slot sets the amount to 0 and leaves the item's fields behind, so whether a slot
    // is empty must be read from its amount and not from its item.
    EXPECT_EQ(inventory().slots[3].item, Stack("Berries", 1).item) << "fields kept, amount 0";
    ASSERT_TRUE(session.StepUntil([&] {
        return PickupObjects(session.clientWorld(1)).size() == 3;
    })) << "Bob sees the three pick-ups";
}

// Durability 123 marks this one cap. Comparing the whole item at the end shows that the pick-up
// carries the same fields and not a freshly made cap.
TEST_F(InventorySession, DroppingPlacesTheExactItemAndAnUnreachableSpotMeansThePlayersFeet) {
    Clear();
    ItemSlot cap = Stack("LeatherCap", 1);
    cap.item.durability = 123;
    Put(2, cap);
    // The transform is set on the server directly, and the drop follows without a step. With no
    // mesh to sample around it, the pick-up lands on exactly this position.
    alice->transform().SetPosition({100, 0, 100});  // far off the floor: no mesh near
    inventory().DropItemAndClearSlot(2);
    std::vector<GameObject*> pickups = PickupObjects(server());
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_EQ(pickups[0]->transform().position(), (Vector3{100, 0, 100}));
    EXPECT_EQ(inventory().slots[2].amount, 0);
    EXPECT_NE(pickups[0]->GetComponent<ItemDrop>()->netId(), 0u) << "spawned on the network";
    EXPECT_EQ(pickups[0]->GetComponent<ItemDrop>()->item.get(), cap.item) << "its wear kept";
}

// The lists of a world's enabled drops and chests (what a bot looks over) are always
// the sets the world holds: new ones join, on the server and on a client, and the
// ones picked up for good, destroyed or switched off leave.
TEST_F(InventorySession, TheEnabledDropsAndChestsAreThoseOfTheWorld) {
    // Both lists are sorted by pointer before they are compared, because their order carries no
    // meaning. The inner lambda takes its list by value, so sorting never reorders the list that
    // the world keeps.
    auto same = [](World& world) {
        auto sorted = [](auto list) {
            std::sort(list.begin(), list.end());
            return list;
        };
        return sorted(ItemDrop::enabled(world)) == sorted(world.FindObjectsOfType<ItemDrop>()) &&
               sorted(Storage::enabled(world)) == sorted(world.FindObjectsOfType<Storage>());
    };
    // Counts are taken relative to this number, so drops that already exist do not matter. Two
    // join, giving before + 2, and one is later destroyed, giving before + 1.
    const size_t before = ItemDrop::enabled(server()).size();
    Clear();
    Put(0, Stack("Wood", 3));
    Put(1, Stack("Stone", 2));
    inventory().DropItemAndClearSlot(0);
    inventory().DropItemAndClearSlot(1);
    GameObject* chest = server().Instantiate("Chest", {3, 0, 3});
    ASSERT_NE(chest, nullptr);
    ASSERT_TRUE(session.server->Spawn(*chest));
    // No step has run since the drops were made, so on the server a new drop has to be listed at
    // once. The client only catches up over the following steps.
    EXPECT_EQ(ItemDrop::enabled(server()).size(), before + 2);
    EXPECT_FALSE(Storage::enabled(server()).empty());
    EXPECT_TRUE(same(server()));
    ASSERT_TRUE(session.StepUntil([&] {
        return PickupObjects(session.clientWorld(0)).size() == PickupObjects(server()).size() &&
               Storage::enabled(session.clientWorld(0)).size() == Storage::enabled(server()).size();
    }));
    EXPECT_TRUE(same(session.clientWorld(0)));
    GameObject* one = PickupObjects(server()).front();
    // Switching off is checked on its own before the same object is destroyed. Otherwise the
    // destruction would hide a drop that stays listed while inactive.
    one->SetActive(false);
    EXPECT_TRUE(same(server()));
    server().Destroy(one);
    server().Destroy(chest);
    // The step lets both destructions take effect before the lists are compared again.
    session.Step();
    EXPECT_TRUE(same(server()));
    EXPECT_EQ(ItemDrop::enabled(server()).size(), before + 1);
}

TEST_F(InventorySession, DraggingOutOfThePanelDropsTheStack) {
    Clear();
    Put(1, Stack("Wood", 9));
    // The drag handler is called by name with the slot index, as the panel would do it, on Alice's
    // own client. The slot empties only after a round trip, so the contents are awaited before the
    // server's pick-ups are counted.
    alicesOwn->gameObject().SendMessage("OnDragAndClear_InventorySlot", 1);
    ASSERT_TRUE(AwaitContents(Names(10, "")));
    ASSERT_EQ(PickupObjects(server()).size(), 1u);
}

namespace {

struct Pickups : InventorySession {
    // Returns null when the template cannot be instantiated. The checks are EXPECT because gtest's
    // ASSERT macros return without a value and cannot be used in a function that returns one.
    ItemDrop* Place(const std::string& templateName, Vector3 at = {2, 0, 2}) {
        GameObject* object = server().Instantiate(templateName, at);
        EXPECT_NE(object, nullptr);
        if (!object) return nullptr;
        EXPECT_TRUE(session.server->Spawn(*object));
        return object->GetComponent<ItemDrop>();
    }
    // The copy is looked up by net id on each call. A hidden drop has no copy on the client, so a
    // pointer kept from before it was hidden must not be used afterwards.
    ItemDrop* OnAlicesClient(ItemDrop* drop) {
        return session.OnClient<ItemDrop>(0, drop->netId());
    }
};

}  // namespace

// Nine slots are blocked by Stone and the tenth holds 46 Wood of at most 50. Five more do not fit,
// so the slot stays at 46 and the drop at 5. With four, 46 + 4 fills the stack exactly and the
// drop is used up.
TEST_F(Pickups, APickupThatDoesNotFitWhollyTakesNothing) {
    Clear();
    for (int i = 0; i < 9; ++i)
        Put(i, Stack("Stone", 1));
    Put(9, Stack("Wood", 46));  // room for 4 more
    ItemDrop* drop = Place("PickupWood");
    drop->SetContent(Stack("Wood", 1).item, 5);
    drop->OnInteractServer(*alice);
    EXPECT_EQ(inventory().slots[9].amount, 46);
    EXPECT_EQ(drop->amount.get(), 5);
    EXPECT_FALSE(drop->hidden());

    drop->amount = 4;
    drop->OnInteractServer(*alice);
    EXPECT_EQ(inventory().slots[9].amount, 50);
    EXPECT_EQ(drop->amount.get(), 0);
    // The amount reaches 0 within the interaction itself, but the object is looked for only after
    // a step, when its destruction has gone through.
    session.Step();
    EXPECT_TRUE(PickupObjects(server()).empty()) << "taken for good: destroyed";
}

TEST_F(Pickups, ARespawningSpotIsHiddenAndUntouchableForItsIntervalThenReturnsTheSame) {
    Clear();
    ItemDrop* spot = Place("PickupWoodSpot");
    ASSERT_TRUE(session.StepUntil([&] { return OnAlicesClient(spot) != nullptr; }));
    EXPECT_EQ(OnAlicesClient(spot)->amount.get(), 3);
    EXPECT_EQ(OnAlicesClient(spot)->item.get(), Stack("Wood", 1).item);

    // Used only in the failure message below, to tell how long after the taking a check went
    // wrong.
    const double takenAt = server().time();
    spot->OnInteractServer(*alice);
    EXPECT_EQ(inventory().slots[0], Stack("Wood", 3));
    EXPECT_TRUE(spot->hidden());
    for (Collider* collider : spot->colliders)
        EXPECT_FALSE(collider->enabled());
    ASSERT_TRUE(session.StepUntil([&] { return OnAlicesClient(spot) == nullptr; }, 5))
        << "gone from the clients at once";

    ASSERT_EQ(spot->respawnInterval, 120);
    // The waits add up to 119.9 s, just short of the 120 s interval. Each one ends with another
    // attempt to take the spot, which must neither give anything nor bring it back early.
    for (double wait : {30.0, 30.0, 30.0, 29.9}) {
        session.StepFor(wait);
        spot->OnInteractServer(*alice);
        ASSERT_EQ(inventory().slots[0], Stack("Wood", 3)) << server().time() - takenAt;
        ASSERT_EQ(OnAlicesClient(spot), nullptr);
        ASSERT_TRUE(spot->hidden());
    }
    // This brings the total to 120.1 s. The server shows the spot again first, and the client gets
    // its copy some steps later, hence the second wait.
    session.StepFor(0.2);
    EXPECT_FALSE(spot->hidden());
    ASSERT_TRUE(session.StepUntil([&] { return OnAlicesClient(spot) != nullptr; }, 80))
        << "back at the checker's next rebuild";
    EXPECT_EQ(OnAlicesClient(spot)->amount.get(), 3);
    // Taking it again proves that the content was restored along with the visibility: 3 + 3 makes
    // 6 in the same slot.
    spot->OnInteractServer(*alice);
    EXPECT_EQ(inventory().slots[0], Stack("Wood", 6));
}

// An amount of 1 gives the bare name and 3 adds the count. The changed amount is set on the server
// and the text read from the client's copy, so the test waits for the new amount to arrive first.
TEST_F(Pickups, TheHintNamesTheItemAndCountsAStack) {
    ItemDrop* drop = Place("PickupGeneric");
    drop->SetContent(Stack("Berries", 1).item, 1);
    ASSERT_TRUE(session.StepUntil([&] { return OnAlicesClient(drop) != nullptr; }));
    ItemDrop* seen = OnAlicesClient(drop);
    EXPECT_EQ(seen->GetInteractionText(), "Berries");
    drop->amount = 3;
    ASSERT_TRUE(session.StepUntil([&] { return seen->amount.get() == 3; }));
    EXPECT_EQ(seen->GetInteractionText(), "Berries x 3");
    EXPECT_EQ(drop->GetInteractionText(), "") << "the server has no local player";
}

TEST_F(Pickups, TakingTheLevelsKeyItemWakesItsSceneObject) {
    GameObject* wolves = server().CreateObject("Wolves");
    wolves->SetActive(false);
    // The type string "ItemDrop1" is the one that produces the ActivatingItemDrop fetched below.
    // No content is set by hand, so the Flint has to come from itemData.
    const auto key1 = nlohmann::json::parse(R"({"name": "Key",
        "components": [{"type": "NetworkIdentity"}, {"type": "NetworkProximityGridChecker"},
          {"type": "ItemDrop1", "proximityChecker": "@:NetworkProximityGridChecker",
           "itemData": "Flint"},
          {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]})");
    // The template is registered in all three worlds, because each client builds its own copy of
    // the spawned object.
    for (World* w : {&server(), &session.clientWorld(0), &session.clientWorld(1)})
        w->templates().Add("Key", key1);
    GameObject* object = server().Instantiate("Key", {1, 0, 1});
    ASSERT_NE(object, nullptr);
    auto* key = object->GetComponent<ActivatingItemDrop>();
    // Set before the key is spawned and taken, since the interaction is what switches this object
    // on.
    key->activates = wolves;
    ASSERT_TRUE(session.server->Spawn(*object));
    EXPECT_EQ(key->item.get(), Stack("Flint", 1).item) << "a placed drop makes its item on start";
    key->OnInteractServer(*alice);
    EXPECT_TRUE(wolves->activeSelf());
    EXPECT_EQ(inventory().Count(Stack("Flint", 1).item), 1);
}

// The world box around every shape a model shows.
Bounds ShownBounds(const ItemModel& model) {
    Bounds all;
    bool first = true;
    for (MeshShape* shape : model.root()->GetComponentsInChildren<MeshShape>())
        for (int corner = 0; corner < 8; ++corner) {
            // The low three bits of the corner index pick the sign on each axis: corner 5, binary
            // 101, gives (1, -1, 1). Corners are transformed one by one so that a rotated shape is
            // measured as it lies in the world.
            const Vector3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const Vector3 p =
                shape->transform().TransformPoint(shape->center + sign * shape->size * 0.5f);
            // The first point starts the box. Growing the default box instead would always include
            // wherever that one lies. A model without shapes returns the default box unchanged.
            if (first) all = {p, p}, first = false;
            all.Encapsulate({p, p});
        }
    return all;
}

// A dropped item looks like itself wherever it is seen, and rests on the
// ground rather than on the navigation mesh, which may float above it.
TEST_F(InventorySession, ADroppedItemShowsItsOwnModelAndRestsOnTheGround) {
    struct Case {
        const char* item;
        const char* pickup;  // the template it becomes
        const char* model;
    };
    const Case cases[] = {
        {"StoneAxe", "PickupGeneric", "axe"},    {"Sword", "PickupGeneric", "sword"},
        {"Berries", "PickupGeneric", "berries"}, {"LeatherCap", "PickupGeneric", "bundle"},
        {"Wood", "PickupWood", "log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Pick-ups left by the previous case are removed, and the step completes it, so that
        // exactly one can be expected below.
        for (GameObject* pickup : PickupObjects(server()))
            server().Destroy(pickup);
        session.Step();
        Clear();
        Put(0, Stack(c.item, 1));
        inventory().DropItemAndClearSlot(0);
        std::vector<GameObject*> pickups = PickupObjects(server());
        ASSERT_EQ(pickups.size(), 1u);
        EXPECT_EQ(pickups[0]->name(), c.pickup);
        EXPECT_NEAR(pickups[0]->transform().position().y, 0.0f, 0.01f) << "on the floor's top";
        const uint32_t id = pickups[0]->GetComponent<ItemDrop>()->netId();
        // Declared outside the lambda so that the failure message can name the model Bob saw last.
        // It is fetched anew each step, because the copy may not exist yet or may still show
        // another model.
        ItemModel* seen = nullptr;
        ASSERT_TRUE(session.StepUntil([&] {
            seen = session.OnClient<ItemModel>(1, id);
            return seen && seen->shown() == c.model;
        })) << "Bob sees "
            << (seen ? seen->shown() : "nothing");
        EXPECT_EQ(pickups[0]->GetComponent<ItemModel>()->shown(), c.model) << "and the server";
        const Bounds shape = ShownBounds(*seen);
        EXPECT_LT(shape.size().y, 0.3f) << "lying down, not standing on its handle";
        // The lowest corner of the shown shapes is measured against the item's own position, which
        // the check above put at the floor's top, so a model floating or sunk by more than 6 cm
        // fails.
        EXPECT_NEAR(shape.min.y, seen->transform().position().y, 0.06f)
            << "on the ground, not floating";
    }
}
