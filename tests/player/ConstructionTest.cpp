// Building on a running server: the grid, the rotation index, the three
// placement tests and the placement itself through the hotbar's use command.
// The pieces are a test block of round numbers (1 m cube standing on its
// pivot) and the shipped structures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FightingArena.h"
#include "level/Structure.h"
#include "platform/engine/LogCapture.h"
#include "platform/physics/Collider.h"
#include "player/PlayerConstruction.h"
#include "player/PlayerLook.h"
#include "player/kinds/StructureItem.h"
#include "player/kinds/StructurePlacement.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// The shipped items and pieces plus test pieces, on a server with a survivor.
struct ConstructionArena {
    // Declared before the session, so the folder exists before the session is made and is still
    // there while the session is torn down.
    DefinitionFolder definitions;
    // A pointer, so that the session can be made in the constructor's body once the definitions
    // are written, not in the member initialisation before it.
    std::unique_ptr<VitalsSession> session;

    // Copies the shipped items, adds three test items that share one prefab, and has the registry
    // built before the session starts. FourWays leaves out its distance and grid to get the
    // defaults; NoRotations has an empty rotation list and a grid of 0 so that loading must mend
    // both.
    ConstructionArena() {
        CopyShippedItems(definitions);
        definitions
            .Write(
                "test/TestBlock.json",
                R"({"kind": "StructureItem", "maxStack": 10, "maxDurability": 0, "structurePrefab": "TestBlock",
                       "previewDistance": 3, "gridResolution": 1})")
            .Write(
                "test/FourWays.json",
                R"({"kind": "StructureItem", "maxStack": 10, "maxDurability": 0, "structurePrefab": "TestBlock",
                       "availableRotations": [
                         {"rotation": [0, 0, 0]}, {"rotation": [0, 90, 0]},
                         {"rotation": [0, 180, 0]},
                         {"rotation": [0, 270, 0], "positionOffset": [0.5, 0, 0]}]})")
            .Write("test/NoRotations.json",
                   R"({"kind": "StructureItem", "structurePrefab": "TestBlock",
                       "availableRotations": [], "gridResolution": 0})");
        EXPECT_TRUE(definitions.registry().built());
        session = std::make_unique<VitalsSession>();
    }
    World& server() { return session->serverWorld(); }
    // The name must be in the dictionary: a miss is only recorded by the expectation, and the
    // reference is taken from the pointer right after it.
    const ScriptableItem& Definition(const std::string& name) {
        const ScriptableItem* item = ScriptableItem::dict().FindByName(name);
        EXPECT_NE(item, nullptr) << name;
        return *item;
    }
    // Creates the character, spawns it on the network server and syncs physics, so that queries
    // made before the next step already work with its present position.
    Player* Survivor(const std::string& name) {
        Player* player = CreateSurvivor(server(), name);
        EXPECT_NE(player, nullptr);
        EXPECT_TRUE(session->server->Spawn(player->gameObject()));
        PhysicsWorld::Of(server()).SyncTransforms();
        return player;
    }
};

// Each test gets a new fixture, and with it a new server, ground and survivor, so pieces placed in
// one test are not there in the next.
struct Construction : ::testing::Test {
    ConstructionArena arena;
    Player* player = nullptr;
    PlayerConstruction* construction = nullptr;

    void SetUp() override {
        // The template must be registered before a TestBlock is placed. Collider and mesh are the
        // same box, centred 0.5 above the pivot: a block at y = 0 fills y from 0 to 1 and rests on
        // the ground without cutting into it.
        arena.session->AddTemplate(nlohmann::json::parse(R"({
          "name": "TestBlock", "tag": "Structure", "layer": 12,
          "components": [
            {"type": "NetworkIdentity"},
            {"type": "Structure"},
            {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]},
            {"type": "MeshShape", "kind": "box", "size": [1, 1, 1], "center": [0, 0.5, 0]}]})"));
        // The ground: its top face is y = 0.
        Obstacle({0, -0.5f, 0}, {100, 1, 100});
        player = arena.Survivor("Bo");
        construction = player->construction;
        ASSERT_NE(construction, nullptr);
        arena.session->Step();
    }

    // The cast fails for an item of another kind, so a wrong name shows up here as a failed
    // expectation and not later in the placement code.
    const StructureItem& Piece(const std::string& name) {
        const auto* piece = dynamic_cast<const StructureItem*>(&arena.Definition(name));
        EXPECT_NE(piece, nullptr) << name;
        return *piece;
    }
    // Adds a fixed box given by its centre and full size, not half extents. The sync lets a
    // placement test that follows at once meet the box; the caller destroys it when the next case
    // must not see it.
    GameObject* Obstacle(Vector3 center, Vector3 size) {
        GameObject* box = arena.server().InstantiateDefinition(
            {{"name", "Obstacle"},
             {"position", {center.x, center.y, center.z}},
             {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}});
        PhysicsWorld::Of(arena.server()).SyncTransforms();
        return box;
    }
    Vector3 head() { return player->look->headPosition(); }
    // The aim point that puts a 3 m piece's pivot at `spot` before snapping.
    Vector3 AimAt(Vector3 spot) { return head() + (spot - head()) * 5.0f; }
    // Counts the structures registered in the server's world, so it tells whether a use really
    // spawned something, whatever the slot amounts say.
    size_t Placed() { return Structure::structures(arena.server()).size(); }
};

}  // namespace

TEST(RoundToGrid, ExactHalvesGoToTheEvenNeighbour) {
    struct Case {
        float value;
        int32_t resolution;
        float expected;
    };
    // The value is scaled by the resolution, rounded and scaled back: 1.25 at 2 cells per metre is
    // 2.5, which goes to 2 and gives 1, while 1.75 is 3.5, goes to 4 and gives 2. Halves such as
    // 0.125 are exact in binary, so these are true ties; 2.49 and 2.51 lie just to either side of
    // one.
    for (Case c : {Case{2.5f, 1, 2}, Case{3.5f, 1, 4}, Case{-2.5f, 1, -2}, Case{-3.5f, 1, -4},
                   Case{2.49f, 1, 2}, Case{2.51f, 1, 3}, Case{0.5f, 1, 0}, Case{1.25f, 2, 1},
                   Case{1.75f, 2, 2}, Case{1.3f, 2, 1.5f}, Case{0.7f, 2, 0.5f}, Case{0.125f, 4, 0},
                   Case{0.375f, 4, 0.5f}, Case{-0.74f, 2, -0.5f}})
        EXPECT_FLOAT_EQ(PlayerConstruction::RoundToGrid(c.value, c.resolution), c.expected)
            << c.value << " at " << c.resolution;
}

TEST_F(Construction, ThePieceLandsAheadOnTheGridPlusItsRotationsOffset) {
    const StructureItem& block = Piece("TestBlock");
    // Head (0, 1.5, 0), 3 m along +X: (3, 1.5, 0), and 1.5 is a half that goes to 2.
    EXPECT_EQ(construction->CalculatePreviewPosition(block, {0, 1.5f, 0}, {1, 0, 0}),
              Vector3(3, 2, 0));
    // 3 m along +Z gives (0.4, 1.6, 3.2), and each axis then snaps by itself to (0, 2, 3).
    EXPECT_EQ(construction->CalculatePreviewPosition(block, {0.4f, 1.6f, 0.2f}, {0, 0, 1}),
              Vector3(0, 2, 3));
    const StructureItem& fourWays = Piece("FourWays");  // 2 m ahead, grid of 1 m
    // Index 3 is the one rotation with an offset, 0.5 along x. Added before snapping, that 0.5
    // would be a half going to 0 and would be lost.
    construction->SetRotationIndex(3);
    EXPECT_EQ(construction->CalculatePreviewPosition(fourWays, {0, 0, 0}, {0, 0, 1}),
              Vector3(0.5f, 0, 2))
        << "the offset is added after snapping";
}

TEST_F(Construction, TheRotationIndexIgnoresNegativesAndIsUsedModuloTheCount) {
    const StructureItem& fourWays = Piece("FourWays");
    // Starts from an index other than 0, so that ignoring -1 can be told apart from resetting to
    // 0.
    construction->SetRotationIndex(2);
    construction->SetRotationIndex(-1);
    EXPECT_EQ(construction->rotationIndex.get(), 2) << "a negative index is ignored";
    construction->SetRotationIndex(7);
    EXPECT_EQ(construction->rotationIndex.get(), 7) << "stored as sent";
    // Four rotations, so 7 becomes 7 mod 4 = 3, the 270 degree entry. The calculation also writes
    // the reduced index back, which the expectation after the next one relies on.
    const Quaternion turned = construction->CalculatePreviewRotation(fourWays);
    EXPECT_NEAR(math::EulerAngles(turned).y, 270, 1e-3) << "used as rotation 3";
    EXPECT_EQ(construction->rotationIndex.get(), 3) << "the use keeps it reduced";
    // Switching to an item of one rotation keeps the index until it is used.
    const StructureItem& block = Piece("TestBlock");
    // The block has one rotation, so 3 mod 1 = 0 and the result is the identity, written with w
    // first. The earlier turn is gone after this: going back to FourWays would start from its
    // first rotation.
    EXPECT_EQ(construction->CalculatePreviewRotation(block), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(construction->rotationIndex.get(), 0);
}

TEST_F(Construction, AnEmptyRotationListAndANonPositiveGridAreMendedOnLoad) {
    const StructureItem& mended = Piece("NoRotations");
    ASSERT_EQ(mended.availableRotations.size(), 1u);
    // The rotation index is taken modulo the size of this list, so the list must hold at least one
    // entry; the one put in is the default, with no turn and no offset.
    EXPECT_EQ(mended.availableRotations[0], CustomRotation{});
    EXPECT_EQ(mended.gridResolution, 1) << "a grid of 0 cells per metre would divide by zero";
}

TEST_F(Construction, ThePlacementTestsRefuseOverlapsFloatingAndBuildingThroughWalls) {
    const StructureItem& block = Piece("TestBlock");
    // The block's cell: 3 m ahead on the ground, x in [-0.5, 0.5], z in [2.5, 3.5].
    const Vector3 ground{0, 0, 3};
    // Where the aim at the ground spot and the line to the block's centre cross z = 2.
    const float along = (2 - head().z) / (3 - head().z);
    // Height of the line from the head to the ground spot where it crosses z = 2. With a head at
    // 1.5 and z = 0, along is 2/3 and this is 0.5.
    const float aimUnderBar = head().y * (1 - along);
    // The same crossing for the line to the block's centre, 0.5 above the ground: with the same
    // head, 1.5 - 1 * 2/3 = 0.83.
    const float lineThroughBar = head().y + (0.5f - head().y) * along;
    // The bar's bottom is set 0.05 above the aim line and its top 0.1 above the centre line. A gap
    // over 0.1 between the lines keeps the centre line well inside the bar while the aim still
    // passes below it.
    ASSERT_GT(lineThroughBar, aimUnderBar + 0.1f);
    struct Case {
        const char* what;
        Vector3 spot;
        std::vector<std::pair<Vector3, Vector3>> obstacles;  // centre, size
        Usability expected;
    };
    // The overlaps follow from centre and size: the wall spans x 0.3 to 0.9 and so takes 0.2 of
    // the block, which ends at 0.5. A neighbour centred at 0.96 begins at 0.46, 0.04 inside; one
    // at 1.1 begins at 0.6 and leaves a gap of 0.1.
    const std::vector<Case> cases = {
        {"free, resting on the ground", ground, {}, Usability::Usable},
        {"a wall cuts 20 % into it", ground, {{{0.6f, 0.5f, 3}, {0.6f, 2, 2}}}, Usability::Empty},
        {"neighbours 4 % into it on both sides: inside the tolerance",
         ground,
         {{{0.96f, 0.5f, 3}, {1, 1, 1}}, {{-0.96f, 0.5f, 3}, {1, 1, 1}}},
         Usability::Usable},
        {"neighbours 10 % of its width away, the ground below",
         ground,
         {{{1.1f, 0.5f, 3}, {1, 1, 1}}, {{-1.1f, 0.5f, 3}, {1, 1, 1}}},
         Usability::Usable},
        {"in mid air", {0, 3, 3}, {}, Usability::Empty},
        {"a bar that the aim passes under but that hides the piece from the head",
         ground,
         {{{0, (aimUnderBar + lineThroughBar) / 2 + 0.075f, 2},
           {3, lineThroughBar - aimUnderBar + 0.05f, 0.05f}}},
         Usability::Empty},
    };
    for (const Case& c : cases) {
        // Kept so that the case's obstacles can be destroyed and the world stepped before the next
        // case, which would otherwise be judged among them as well.
        std::vector<GameObject*> placed;
        for (const auto& [center, size] : c.obstacles)
            placed.push_back(Obstacle(center, size));
        // AimAt stretches the way from the head to the spot five times, so the aim point lies far
        // beyond the spot but on the same line through it.
        EXPECT_EQ(block.CanUseHotbar(*player, 0, AimAt(c.spot)), c.expected) << c.what;
        for (GameObject* o : placed)
            arena.server().Destroy(o);
        arena.session->Step();
    }
}

TEST_F(Construction, AUseFromTheHotbarSpawnsThePieceAndTakesOneOnlyWhenItFits) {
    // Three pieces, so that a refused use (still 3) and a successful one (2) can both be read from
    // the amount.
    player->hotbar->slots.Set(2, ItemSlot{Item(arena.Definition("TestBlock")), 3});
    player->hotbar->selection = 2;
    LogCapture log(arena.server().log());

    player->hotbar->UseItem(2, AimAt({0, 3, 3}));  // mid air
    EXPECT_EQ(Placed(), 0u);
    EXPECT_EQ(player->hotbar->slots[2].amount, 3);
    EXPECT_TRUE(
        log.ContainsFragment(LogLevel::Info, "CmdUseItem rejected for: Bo item=TestBlock@"));

    player->hotbar->UseItem(2, AimAt({0, 0, 3}));
    ASSERT_EQ(Placed(), 1u);
    // The count was asserted to be 1 just before, so taking the first element is valid and it is
    // the new piece.
    Structure* made = *Structure::structures(arena.server()).begin();
    EXPECT_EQ(made->gameObject().name(), "TestBlock");
    EXPECT_EQ(made->transform().position(), Vector3(0, 0, 3));
    EXPECT_EQ(player->hotbar->slots[2].amount, 2);
    // The step and the sync bring the new block's collider up to date in physics; the overlap test
    // and the second aim below both depend on meeting it.
    arena.session->Step();
    PhysicsWorld::Of(arena.server()).SyncTransforms();
    const std::optional<Bounds> sameCell =
        Piece("TestBlock").BoundsAt(arena.server(), {0, 0, 3}, Quaternion(1, 0, 0, 0));
    ASSERT_TRUE(sameCell);
    EXPECT_FALSE(Piece("TestBlock")
                     .CanBuildThere(arena.server(), head(), *sameCell, player->look->raycastLayers,
                                    &player->transform()))
        << "the placed block now fills that cell";
    // The same aim as before, but the line now meets the placed block before it reaches the ground
    // spot, so the result must be a different cell.
    const StructurePlacement::Result next =
        construction->Place(Piece("TestBlock"), AimAt({0, 0, 3}));
    EXPECT_TRUE(next.ok()) << "an aim at it puts the next block against it";
    // Blocks are 1 m wide on a 1 m grid, so a neighbouring cell is at least 1 m away; 0.99 leaves
    // room for rounding.
    EXPECT_GT(glm::distance(next.position, Vector3(0, 0, 3)), 0.99f);
}

TEST_F(Construction, BadAimsAreRefusedWithTheLogLineAndNothingIsLost) {
    player->hotbar->slots.Set(0, ItemSlot{Item(arena.Definition("TestBlock")), 2});
    LogCapture log(arena.server().log());
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Besides the values that are not finite, head() gives an aim of zero length, which has no
    // direction, and the last is finite but its squared length overflows a float to infinity.
    for (Vector3 aim : {Vector3(nan, 0, 0), Vector3(inf, 1, 1), Vector3(0, -inf, 0), head(),
                        Vector3(1e30f, 0, 3e30f)}) {
        // Cleared for each aim, so that a line left by an earlier refusal cannot satisfy the check
        // for this one.
        log.Clear();
        player->hotbar->UseItem(0, aim);
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Info, "CmdUseItem rejected for: Bo"))
            << aim.x << " " << aim.y << " " << aim.z;
    }
    // The aim is a good one here, so only the index can be what stops the use.
    for (int32_t index : {-1, 10, 1 << 30})
        player->hotbar->UseItem(index, AimAt({0, 0, 3}));  // outside the hotbar: ignored
    // Checked once after all the attempts: a single piece placed or taken by any of them would
    // show in these totals.
    EXPECT_EQ(Placed(), 0u);
    EXPECT_EQ(player->hotbar->slots[0].amount, 2);
}

TEST_F(Construction, TheShippedPiecesFitTheirRecipesAndStandOnTheGround) {
    for (const char* name : {"Foundation", "Wall", "Doorway", "Door", "Stairs"}) {
        const StructureItem& piece = Piece(name);
        const nlohmann::json* shape = arena.server().templates().Find(piece.structurePrefab);
        // Asserted, not expected, because the template is dereferenced on the lines that follow.
        ASSERT_NE(shape, nullptr) << name;
        // A missing key reads as an empty string and so fails the comparison in the same way as a
        // wrong value.
        EXPECT_EQ(shape->value("tag", ""), "Structure") << name;
        EXPECT_EQ(shape->value("name", ""), piece.structurePrefab) << name;
        // Its renderer's box, placed on the ground ahead, fits the three tests.
        std::optional<Bounds> bounds =
            piece.BoundsAt(arena.server(), {0, 0, 4}, Quaternion(1, 0, 0, 0));
        ASSERT_TRUE(bounds) << name;
        // The box may start up to 0.1 above or below the pivot, so a piece whose pivot is at its
        // middle would fail here.
        EXPECT_NEAR(bounds->min.y, 0, 0.1) << name << " stands on its pivot";
        EXPECT_TRUE(piece.CanBuildThere(arena.server(), head(), *bounds,
                                        player->look->raycastLayers, &player->transform()))
            << name;
    }
}

TEST_F(Construction, AFoundationSinksIntoGentleTerrainAndIsRefusedOnSteepTerrain) {
    const StructureItem& foundation = Piece("Foundation");
    struct Case {
        float slope;  // degrees of a terrain rising along +z, from z = 1 to z = 5
        bool fits;
        std::string why;
    };
    for (Case c : {Case{0, true, ""}, Case{6, true, ""}, Case{25, false, "Too steep"}}) {
        // Height gained per metre along z. The terrain runs from z = 1 to z = 5 and starts 0.01
        // above the flat ground, so its height at z is 0.01 + (z - 1) * rise, and the aim meets it
        // before the ground.
        const float rise = std::tan(c.slope * math::kDeg2Rad);
        GameObject* hill =
            arena.server().InstantiateDefinition({{"name", "Hill"},
                                                  {"position", {-5, 0.01f, 1}},
                                                  {"components",
                                                   {{{"type", "TerrainCollider"},
                                                     {"size", {10, 1, 4}},
                                                     {"resolution", 2},
                                                     {"heights", {0, 0, 4 * rise, 4 * rise}}}}}});
        PhysicsWorld::Of(arena.server()).SyncTransforms();
        // The terrain's height at z = 3, two metres up the slope. At 6 degrees rise is about
        // 0.105, so the spot is at 0.22, while the slab is expected at about 0.12, near its lower
        // edge at z = 2.
        const Vector3 spot{0, 0.01f + 2 * rise, 3};
        const StructurePlacement::Result placed = construction->Place(foundation, AimAt(spot));
        EXPECT_EQ(placed.ok(), c.fits) << c.slope << ": " << StructurePlacement::Describe(placed);
        // Compares the reason as well, which is empty for a fit, so a refusal on other grounds
        // than the slope does not pass.
        EXPECT_EQ(StructurePlacement::Describe(placed), c.why) << c.slope;
        // The slab's pivot goes to the lowest ground under it, the rest sunk in.
        if (c.fits) EXPECT_NEAR(placed.position.y, 0.01f + 1.05f * rise, 0.02f) << c.slope;
        // Removed before the next slope, since two hills in the same place would both lie under
        // the slab.
        arena.server().Destroy(hill);
        arena.session->Step();
    }
}

TEST_F(Construction, AFreePieceAimedBesideAPlacedFoundationSnapsFlushToIt) {
    player->hotbar->slots.Set(1, ItemSlot{Item(arena.Definition("Foundation")), 3});
    player->hotbar->UseItem(1, AimAt({0, 0, 3}));
    ASSERT_EQ(Placed(), 1u);
    // Read from the placed piece, so the expected landings are relative to where the slab really
    // is.
    const Vector3 slab = (*Structure::structures(arena.server()).begin())->transform().position();
    // Physics must know the slab before the aims below, as they snap to a piece found in the
    // world.
    arena.session->Step();
    PhysicsWorld::Of(arena.server()).SyncTransforms();
    struct Case {
        const char* piece;
        Vector3 aimedAt;  // open ground just off the slab
        Vector3 lands;    // relative to the slab's pivot
        float yaw;
    };
    // The slab covers x -1..1, z 2..4; the head is at x = 0, z = 0. The first two
    // aims pass by its corner to the ground beside it, the last meets its top.
    for (Case c : {Case{"Foundation", {1.6f, 0, 3.2f}, {2, 0, 0}, 0},
                   Case{"Wall", {1.6f, 0, 3.0f}, {1, 0.5f, 0}, 90},
                   Case{"Wall", {-0.2f, 0, 4.6f}, {0, 0.5f, 1}, 0}}) {
        const StructurePlacement::Result placed =
            construction->Place(Piece(c.piece), AimAt(c.aimedAt));
        EXPECT_TRUE(placed.ok()) << c.piece << ": " << StructurePlacement::Describe(placed);
        // The slab is 2 m wide, so a second one 2 m along x shares its edge at x = 1. A wall's
        // pivot goes onto the edge itself, 1 m from the slab's centre and 0.5 above its pivot.
        const Vector3 off = placed.position - slab;
        EXPECT_LT(glm::distance(off, c.lands), 1e-3f)
            << c.piece << " at " << off.x << ", " << off.y << ", " << off.z;
        // The wall on the x edge is turned by 90 degrees to run along it, and the one on the far z
        // edge is not turned, so the yaw shows that the right edge was chosen.
        EXPECT_NEAR(math::EulerAngles(placed.rotation).y, c.yaw, 1e-2) << c.piece;
    }
}
