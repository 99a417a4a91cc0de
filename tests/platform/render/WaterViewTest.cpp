// Where an eye is against a scene's water: in the pond (tinted in its colour),
// just above its surface (drawn with a nearer clip plane), or clear of it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/render/MeshShape.h"
#include "platform/render/WaterView.h"

namespace kestrow {
namespace {

TEST(WaterView, TellsAnEyeInTheWaterFromOneJustAboveItAndOneClearOfIt) {
    World world;
    // A pond like the levels': a unit box scaled to 18 x 2.6 x 18, its top at y = 0.
    world.InstantiateDefinition(nlohmann::json::parse(R"({"name": "Pond",
        "position": [10, -1.3, 0], "scale": [18, 2.6, 18], "components": [{"type": "MeshShape",
        "kind": "box", "color": [0.2, 0.45, 0.75, 0.6], "pattern": "water"}]})"));
    world.InstantiateDefinition(nlohmann::json::parse(R"({"name": "Crate",
        "position": [-10, 0, 0], "scale": [4, 4, 4],
        "components": [{"type": "MeshShape", "kind": "box"}]})"));
    std::vector<MeshShape*> shapes = world.FindObjectsOfType<MeshShape>();
    struct Case {
        const char* what;
        Vector3 eye;
        bool under, atSurface;
    };
    const Case cases[] = {
        {"in the middle of the pond", {10, -1, 0}, true, false},
        {"just under the surface", {15, -0.05f, 3}, true, false},
        {"a hand above the surface", {10, 0.2f, 0}, false, true},
        {"a metre above it", {10, 1, 0}, false, false},
        {"beside the pond at its height", {25, -1, 0}, false, false},
        {"inside a box that is not water", {-10, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        const WaterView view = WaterView::At(c.eye, shapes);
        EXPECT_EQ(view.under, c.under) << c.what;
        EXPECT_EQ(view.atSurface, c.atSurface) << c.what;
        if (c.under) EXPECT_NEAR(view.colour.b, 0.75f, 1e-6) << c.what;
    }
}

}  // namespace
}  // namespace kestrow
