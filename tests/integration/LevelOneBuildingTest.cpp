// Building by hand on the shipped level 1 over loopback: the preview a player
// sees and the server's answer to the same use agree everywhere; a foundation
// goes where the aim meets open ground from any sensible view; walls, doorways,
// doors and stairs snap onto a placed foundation; and no piece lands on a player.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "LevelOneBuilders.h"
#include "platform/physics/LayerMask.h"
#include "player/kinds/StructurePlacement.h"

namespace kestrow::testing {
namespace {

struct Spot {
    float x, z;
};

// The feet of someone standing at (x, z) on the level's ground.
Vector3 Feet(World& world, Spot spot) {
    RaycastHit hit;
    QueryFilter filter;
    filter.layerMask = LayerMask::kDefaultRaycastLayers & ~(1 << LayerMask::kPlayer);
    EXPECT_TRUE(PhysicsWorld::Of(world).Raycast({spot.x, 40, spot.z}, {0, -1, 0}, hit, 80, filter));
    return hit.point + Vector3(0, 0.05f, 0);
}

std::string Why(Player& player) {
    return StructurePlacement::Describe(player.construction->previewPlacement());
}

TEST_F(LevelOneBuilders, ThePreviewsColourIsTheServersAnswerAtEverySpotAndView) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"Ann"}));
    ASSERT_NO_FATAL_FAILURE(Hold(0, "Foundation", 1, 10));
    // Around the camp and its start positions, by the furnace, before the cabin,
    // and on the flank of the hill to the south-west.
    const Spot spots[] = {{4.2f, 4.2f}, {-4.2f, 4.2f}, {-4.2f, -4.2f}, {4.2f, -4.2f},
                          {0, 9},       {8, -2},       {3, -6},        {-15, 2.5f},
                          {-10, 0},     {-40, -45},    {-50, -36}};
    std::map<std::string, int> reasons;
    int placed = 0, refused = 0;
    for (Spot spot : spots)
        for (float yaw : {0.f, 120.f, 240.f}) {
            Stand(0, Feet(server, spot), yaw);
            for (float pitch : {-10.f, 8.f, 15.f, 30.f, 45.f, 65.f}) {
                LookDown(0, pitch);
                const bool fits = PreviewFits(0);
                const std::string why = Why(*Own(0));
                const Vector3 lookAt = Own(0)->look->lookPositionRaycasted();
                const Answer answer = Use(0, lookAt);
                EXPECT_EQ(fits, answer.placed)
                    << "at " << spot.x << ", " << spot.z << " yaw " << yaw << " pitch " << pitch
                    << ": the preview " << (fits ? "fits" : "says " + why);
                (answer.placed ? placed : refused) += 1;
                reasons[why] += 1;
                if (answer.structure) Remove(answer.structure);
            }
        }
    EXPECT_GT(placed, 40) << "refused " << refused;
    EXPECT_GT(refused, 5) << "the walk also meets spots that do not fit";
    for (const char* why : {"Too steep", "Too far", "Nothing to stand on", "Blocked by Ann"})
        EXPECT_GT(reasons[why], 0) << "the walk meets a spot refused as: " << why;
}

TEST_F(LevelOneBuilders, AFoundationGoesWhereTheAimMeetsOpenGroundFromAnySensibleView) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"Ann"}));
    ASSERT_NO_FATAL_FAILURE(Hold(0, "Foundation", 1, 10));
    for (float yaw : {45.f, 135.f}) {
        Stand(0, Feet(server, {4.2f, 4.2f}), yaw);
        for (float pitch : {12.f, 15.f, 25.f, 35.f, 45.f, 55.f}) {
            LookDown(0, pitch);
            EXPECT_TRUE(PreviewFits(0)) << "pitch " << pitch << ": " << Why(*Own(0));
            const Vector3 aim = Own(0)->look->lookPositionRaycasted();
            const Answer answer = Use(0, aim);
            ASSERT_TRUE(answer.placed) << "yaw " << yaw << " pitch " << pitch;
            const Vector3 at = answer.structure->transform().position();
            const Vector3 out = Vector3(at.x - aim.x, 0, at.z - aim.z);
            const Vector3 forward = math::Forward(math::Euler(0, yaw, 0));
            if (pitch <= 35) {
                EXPECT_LT(glm::length(out), 0.2f)
                    << "on the grid cell under the crosshair, pitch " << pitch;
            } else {
                // So close to the feet that it would stand on the builder: it
                // moves out along the aim instead.
                EXPECT_LT(glm::length(out), 1.5f) << "pitch " << pitch;
                EXPECT_GT(glm::dot(out, forward), glm::length(out) * 0.9f - 0.2f)
                    << "pitch " << pitch;
            }
            EXPECT_LT(std::abs(at.y - aim.y), 0.3f) << "sunk into the ground it stands on";
            Remove(answer.structure);
        }
    }
}

// A foundation ahead, then each piece aimed at it as a player would.
TEST_F(LevelOneBuilders, WallsDoorwaysDoorsAndStairsSnapOntoAPlacedFoundation) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"Ann"}));
    const float yaw = 90;  // towards open ground east of the camp
    const Vector3 forward = math::Forward(math::Euler(0, yaw, 0));
    const Vector3 right = math::Right(math::Euler(0, yaw, 0));
    Stand(0, Feet(server, {4.2f, 4.2f}), yaw);
    ASSERT_NO_FATAL_FAILURE(Hold(0, "Foundation", 1, 3));
    LookDown(0, 30);
    const Answer foundation = Use(0, Own(0)->look->lookPositionRaycasted());
    ASSERT_TRUE(foundation.placed) << Why(*Own(0));
    const Vector3 base = foundation.structure->transform().position();
    const Vector3 top = base + Vector3(0, 0.5f, 0);
    const Vector3 head = Server(0)->look->headPosition();
    // Aims from the head through points of the slab, the far edge's middle
    // first: the wall and doorway go on that edge, turned along it.
    const Vector3 farEdge = top + forward * 0.8f;
    const Vector3 onFarEdge = top + forward;
    auto through = [&](Vector3 p) { return head + (p - head) * 3.0f; };
    const float alongFarEdge = std::abs(forward.x) > 0.5f ? 90.0f : 0.0f;

    ASSERT_NO_FATAL_FAILURE(Hold(0, "Wall", 2, 3));
    const StructurePlacement::Result shown =
        Own(0)->construction->Place(*Own(0)->construction->GetCurrentStructure(), through(farEdge));
    EXPECT_TRUE(shown.ok()) << StructurePlacement::Describe(shown);
    const Answer wall = Use(0, through(farEdge));
    ASSERT_TRUE(wall.placed);
    EXPECT_LT(glm::distance(wall.structure->transform().position(), onFarEdge), 1e-3f)
        << "on the middle of the far edge, standing on the slab";
    EXPECT_NEAR(wall.structure->transform().eulerAngles().y, alongFarEdge, 1e-2)
        << "along the edge";
    Remove(wall.structure);

    ASSERT_NO_FATAL_FAILURE(Hold(0, "Doorway", 3, 3));
    const Answer doorway = Use(0, through(farEdge));
    ASSERT_TRUE(doorway.placed);
    const Transform& opening = doorway.structure->transform();
    EXPECT_LT(glm::distance(opening.position(), onFarEdge), 1e-3f);

    ASSERT_NO_FATAL_FAILURE(Hold(0, "Door", 4, 3));
    const Vector3 leftPost = opening.TransformPoint({-0.75f, 1.25f, 0});
    const Answer door = Use(0, through(leftPost));
    ASSERT_TRUE(door.placed) << "aimed at the doorway's post";
    EXPECT_LT(glm::distance(door.structure->transform().position(), opening.position()), 1e-3f)
        << "in the doorway";

    // Stairs aimed at the slab's right side stand on the ground against it,
    // rising towards it.
    ASSERT_NO_FATAL_FAILURE(Hold(0, "Stairs", 5, 3));
    const Vector3 rightSide = base + right * 0.95f + Vector3(0, 0.3f, 0);
    const Answer stairs = Use(0, through(rightSide));
    ASSERT_TRUE(stairs.placed);
    const Transform& flight = stairs.structure->transform();
    EXPECT_GT(glm::dot(math::Forward(flight.rotation()), -right), 0.999f) << "towards the slab";
    EXPECT_GT(glm::dot(flight.position() - base, right), 1) << "outside the slab";
    EXPECT_LT(std::abs(flight.position().y - base.y), 0.5f) << "on the ground beside it";
}

// The hotbar reads the button as held in the frame a click went down, however
// short the click was.
TEST_F(LevelOneBuilders, AClickShorterThanAFramePlacesThePiece) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"Ann"}));
    Stand(0, Feet(server, {4.2f, 4.2f}), 90);
    ASSERT_NO_FATAL_FAILURE(Hold(0, "Foundation", 1, 3));
    LookDown(0, 20);
    ASSERT_TRUE(PreviewFits(0)) << Why(*Own(0));
    InputService& input = *clients[0]->world->service<InputService>();
    input.PressMouseButton(MouseButton::Left);
    input.ReleaseMouseButton(MouseButton::Left);
    EXPECT_TRUE(StepUntil([&] { return Structure::structures(server).size() == 1; }, 100));
    StepFor(1);
    EXPECT_EQ(Structure::structures(server).size(), 1u) << "one click, one piece";
    EXPECT_EQ(Server(0)->hotbar->slots[1].amount, 2);
}

TEST_F(LevelOneBuilders, APieceIsNeverPlacedOnAPlayer) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"Ann", "Ben"}));
    Stand(0, Feet(server, {4.2f, 4.2f}), 90);
    ASSERT_NO_FATAL_FAILURE(Hold(0, "Foundation", 1, 3));
    const Vector3 head = Server(0)->look->headPosition();
    const Vector3 ahead = Feet(server, {7.2f, 4.2f});
    const Vector3 away = Feet(server, {-8, -8});
    struct Case {
        const char* what;
        Vector3 benAt;
        Vector3 aim;  // from the head
        bool fits;
        std::string why;
    };
    const Case cases[] = {
        {"Ben stands where it would go", ahead, (ahead - head) * 1.02f, false, "Blocked by Ben"},
        {"the same spot once Ben has left", away, (ahead - head) * 1.02f, true, ""},
        {"straight down at the builder's own feet", away, {0, -3, 0}, false, "Blocked by Ann"},
    };
    for (const Case& c : cases) {
        Stand(1, c.benAt, 180);
        StepFor(0.2);
        const Vector3 lookAt = head + c.aim;
        const StructurePlacement::Result shown =
            Own(0)->construction->Place(*Own(0)->construction->GetCurrentStructure(), lookAt);
        EXPECT_EQ(shown.ok(), c.fits) << c.what << ": " << StructurePlacement::Describe(shown);
        EXPECT_EQ(StructurePlacement::Describe(shown), c.why) << c.what;
        const Answer answer = Use(0, lookAt);
        EXPECT_EQ(answer.placed, c.fits) << c.what;
        if (answer.structure) Remove(answer.structure);
    }
}

}  // namespace
}  // namespace kestrow::testing
