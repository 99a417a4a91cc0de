// Building as a player does it over loopback: the client picks a rotation and
// aims, the server places the shipped piece, the client sees it, and the
// piece is still there after the server restarts on the same database file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "items/TestSlots.h"
#include "level/Structure.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshShape.h"
#include "player/PlayerConstruction.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/kinds/StructureItem.h"
#include "support/KestrowSession.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

void AddGround(World& world) {
    world.InstantiateDefinition(
        {{"name", "Ground"},
         {"components",
          {{{"type", "BoxCollider"}, {"size", {200, 1, 200}}, {"center", {0, -0.5, 0}}}}}});
    PhysicsWorld::Of(world).SyncTransforms();
}

// A survivor "Cy" of account "carl" in the world, standing on flat ground.
class Building : public ::testing::Test {
  protected:
    void SetUp() override {
        for (World* w : {session.server().world.get(), session.client(0).world.get()})
            AddGround(*w);
        ASSERT_TRUE(session.StartServer());
        ASSERT_TRUE(session.Play(0, "carl", "Cy"));
        cy = session.ServerPlayer("Cy");
        ASSERT_NE(cy, nullptr);
        mine = session.client(0).localPlayer()->gameObject().GetComponent<Player>();
        session.StepFor(1);  // settle on the ground
    }

    World& server() { return *session.server().world; }
    LogCapture& serverLog() { return *session.server().log; }
    // The client selects hotbar slot `index` and waits until the server agrees.
    void Select(int32_t index) {
        mine->hotbar->CmdSelect(index);
        session.StepUntil([&] { return mine->hotbar->selection.get() == index; });
    }
    // An aim whose point `distance` metres from the server's head lies on the
    // ground straight ahead (+Z): the piece's pivot lands there before snapping.
    Vector3 GroundAhead(float distance) {
        const Vector3 head = cy->look->headPosition();
        const float down = head.y;
        return head + Vector3(0, -down, std::sqrt(distance * distance - down * down)) * 4.0f;
    }

    KestrowSession session;
    Player* cy = nullptr;
    Player* mine = nullptr;
};

}  // namespace

TEST_F(Building, TheClientsTurnedWallIsPlacedSeenAndStillThereAfterARestart) {
    cy->hotbar->slots.Set(1, DefinedSlot("Wall", 3));
    Select(1);
    mine->construction->RequestNextRotation();
    ASSERT_TRUE(session.StepUntil([&] { return mine->construction->rotationIndex.get() == 1; }));
    EXPECT_EQ(cy->construction->rotationIndex.get(), 1);

    mine->hotbar->CmdUseItem(1, GroundAhead(3));
    ASSERT_TRUE(session.StepUntil([&] { return Structure::structures(server()).size() == 1; }));
    const Structure& wall = **Structure::structures(server()).begin();
    const Vector3 at = wall.transform().position();
    EXPECT_EQ(wall.gameObject().name(), "Wall");
    EXPECT_FLOAT_EQ(at.y, 0) << "on the ground";
    EXPECT_NEAR(wall.transform().eulerAngles().y, 90, 1e-3) << "turned as the client chose";
    EXPECT_EQ(cy->hotbar->slots[1].amount, 2);
    const uint32_t id = wall.netId();
    EXPECT_TRUE(session.StepUntil([&] { return session.client(0).client().FindSpawned(id); }))
        << "the builder is near it and observes it";

    serverLog().Clear();
    session.server().manager->Save();
    session.FlushServer();
    EXPECT_TRUE(serverLog().Contains(LogLevel::Info, "saved 1 structure(s)"));
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM world_structures WHERE name = 'Wall'"), 1);

    ASSERT_TRUE(session.RestartServer());
    ASSERT_EQ(Structure::structures(server()).size(), 1u);
    const Structure& again = **Structure::structures(server()).begin();
    EXPECT_EQ(again.gameObject().name(), "Wall");
    EXPECT_LT(glm::length(again.transform().position() - at), 1e-4f);
    EXPECT_NEAR(again.transform().eulerAngles().y, 90, 1e-3);
    session.server().manager->Save();
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM world_structures"), 1)
        << "rewritten, not doubled";
}

TEST_F(Building, BadPlacementCommandsAreRefusedAndTakeNothing) {
    cy->hotbar->slots.Set(1, DefinedSlot("Wall", 3));
    cy->hotbar->slots.Set(2, DefinedSlot("Wood", 5));
    Select(1);
    serverLog().Clear();
    // Steeply and slightly upward, both into the air: refused with the hotbar's line.
    const Vector3 head = cy->look->headPosition();
    for (Vector3 aim : {head + Vector3(0, 3, 1), head + Vector3(0, 0.5f, 1)}) {
        serverLog().Clear();
        mine->hotbar->CmdUseItem(1, aim);
        EXPECT_TRUE(session.StepUntil([&] {
            return serverLog().ContainsFragment(LogLevel::Info, "CmdUseItem rejected for: Cy");
        }));
    }
    // Slots outside the hotbar are ignored; an empty slot swings the hands; a
    // slot of wood is no building piece.
    for (int32_t index : {-1, 10, 4, 2})
        mine->hotbar->CmdUseItem(index, GroundAhead(3));
    session.StepFor(0.5);
    EXPECT_TRUE(Structure::structures(server()).empty());
    EXPECT_EQ(cy->hotbar->slots[1].amount, 3);
    EXPECT_EQ(cy->hotbar->slots[2].amount, 5);

    // A negative rotation from the client leaves the index as it was.
    mine->construction->CmdSetRotationIndex(-5);
    session.StepFor(0.2);
    EXPECT_EQ(cy->construction->rotationIndex.get(), 0);
}

TEST_F(Building, ThePreviewFollowsTheSelectedPieceAndIsInert) {
    cy->hotbar->slots.Set(1, DefinedSlot("Wall", 1));
    cy->hotbar->slots.Set(2, DefinedSlot("Foundation", 1));
    Select(1);
    session.StepFor(0.1);
    GameObject* shown = mine->construction->preview.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name(), "Wall");
    EXPECT_TRUE(shown->GetComponentsInChildren<Collider>(true).empty()) << "it blocks nothing";
    EXPECT_EQ(shown->GetComponent<Structure>(), nullptr) << "it is never saved";
    EXPECT_TRUE(server().FindObjectsOfType<Structure>().empty());
    // Looking straight ahead puts it at head height: it would float.
    for (MeshShape* shape : shown->GetComponentsInChildren<MeshShape>())
        EXPECT_EQ(shape->color, mine->construction->cantBuildColor);

    Select(2);
    session.StepFor(0.1);
    ASSERT_NE(mine->construction->preview.get(), nullptr);
    EXPECT_EQ(mine->construction->preview.get()->name(), "Foundation") << "replaced";

    Select(5);
    session.StepFor(0.1);
    EXPECT_EQ(mine->construction->preview.get(), nullptr) << "removed with an empty hand";
    EXPECT_EQ(cy->construction->preview.get(), nullptr) << "the server never shows one";
}

TEST_F(Building, TheRotationButtonCyclesThroughThePiecesRotations) {
    cy->hotbar->slots.Set(3, DefinedSlot("Stairs", 1));  // four rotations
    Select(3);
    std::vector<int32_t> seen{mine->construction->rotationIndex.get()};
    for (int i = 0; i < 4; ++i) {
        const int32_t before = seen.back();
        mine->construction->RequestNextRotation();
        session.StepUntil([&] { return mine->construction->rotationIndex.get() != before; });
        seen.push_back(mine->construction->rotationIndex.get());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 0}));
}

TEST_F(Building, APieceIsObservedFromNearbyOnlyLikeTheOtherWorldObjects) {
    const Vector3 feet = cy->transform().position();
    auto spawn = [&](Vector3 at) {
        GameObject* object = server().Instantiate("Wall", at);
        object->SetName("Wall");
        EXPECT_TRUE(session.server().server().Spawn(*object));
        return object->GetComponent<Structure>()->netId();
    };
    const uint32_t near = spawn(feet + Vector3(4, 0, 0));
    const uint32_t far = spawn(feet + Vector3(95, 0, 95));
    ASSERT_TRUE(session.StepUntil([&] { return session.client(0).client().FindSpawned(near); }));
    session.StepFor(1.5);
    EXPECT_EQ(session.client(0).client().FindSpawned(far), nullptr) << "far beyond the grid";
    EXPECT_EQ(Structure::structures(server()).size(), 2u) << "both are kept for saving";
}
