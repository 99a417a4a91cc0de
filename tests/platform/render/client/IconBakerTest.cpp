// Icons drawn on the GPU of a private X server: each model framed alone in its
// cell, on a clear background, a long one across the diagonal.
#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Logger.h"
#include "platform/render/IconAtlas.h"
#include "platform/render/IconModel.h"
#include "platform/render/client/IconBaker.h"
#include "platform/render/client/VirtualDisplay.h"
#include "platform/render/client/Window.h"

namespace kestrow {
namespace {

// The X server is started once for the suite and shared by its tests. SetUp checks it before each
// test, so a display that did not start is reported with its own error and not as a failed
// drawing.
struct IconBaking : ::testing::Test {
    static inline std::unique_ptr<VirtualDisplay> display;
    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>(320, 240); }
    static void TearDownTestSuite() { display.reset(); }
    void SetUp() override { ASSERT_TRUE(display->running()) << display->error(); }
};

bool Drawn(const IconAtlas& atlas, int index, int x, int y) {
    return atlas.Pixel(atlas.CellX(index) + x, atlas.CellY(index) + y).a > 0;
}

// Counts drawn pixels in a rectangle given relative to the cell; x1 and y1 are left out, so 0 to
// cell covers it exactly.
int DrawnIn(const IconAtlas& atlas, int index, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += Drawn(atlas, index, x, y) ? 1 : 0;
    return n;
}

TEST_F(IconBaking, EachModelFillsItsOwnCellAndALongOneLiesAcrossTheDiagonal) {
    Logger log("icons");
    auto window =
        Window::Open({.title = "icons", .width = 320, .height = 240, .vsync = false}, log);
    ASSERT_TRUE(window);
    const glm::vec4 red{0.8f, 0.1f, 0.1f, 1};
    // The ball is thirty times the size of the cone, so a fixed camera distance could not frame
    // both.
    const std::vector<IconModel> models = {
        {"ball", {{MeshKind::Sphere, glm::scale(glm::mat4(1), glm::vec3(0.3f)), red}}},
        {"pole", {{MeshKind::Box, glm::scale(glm::mat4(1), {0.03f, 1.0f, 0.03f}), red}}},
        {"tiny", {{MeshKind::Cone, glm::scale(glm::mat4(1), glm::vec3(0.01f)), red}}},
        {"none", {}},
    };
    std::vector<std::string> names;
    for (const IconModel& m : models)
        names.push_back(m.name);
    const int cell = 64;
    IconAtlas atlas = IconAtlas::Layout(names, cell, IconModel::Hash(models, cell));
    ASSERT_TRUE(IconBaker::Bake(models, atlas, log));
    // Closed only after Bake has returned, since the drawing needs the window's graphics context.
    window.reset();

    // Framed: the middle is drawn, the border is clear, whatever the model's size.
    for (int i : {0, 2}) {
        SCOPED_TRACE(names[static_cast<size_t>(i)]);
        EXPECT_TRUE(Drawn(atlas, i, cell / 2, cell / 2));
        // Looks at the top row and the left column of the cell.
        EXPECT_EQ(DrawnIn(atlas, i, 0, 0, cell, 1) + DrawnIn(atlas, i, 0, 0, 1, cell), 0);
        // A fifth of 64 x 64 is 819 pixels.
        EXPECT_GT(DrawnIn(atlas, i, 0, 0, cell, cell), cell * cell / 5) << "it fills the cell";
        const auto middle = atlas.Pixel(atlas.CellX(i) + cell / 2, atlas.CellY(i) + cell / 2);
        EXPECT_GT(middle.r, middle.g * 2) << "in its own colour, lit";
    }
    // The pole runs from one corner's quarter to the other's, not straight up.
    const int q = cell / 4;
    // Each corner square is 16 pixels wide. Either diagonal is accepted, so the larger of the two
    // sums is tested.
    const int diagonal =
        DrawnIn(atlas, 1, 0, 0, q, q) + DrawnIn(atlas, 1, cell - q, cell - q, cell, cell);
    const int anti =
        DrawnIn(atlas, 1, cell - q, 0, cell, q) + DrawnIn(atlas, 1, 0, cell - q, q, cell);
    EXPECT_GT(std::max(diagonal, anti), 20);
    // A strip over columns 30 to 33 and rows 0 to 7, which an upright pole would cross.
    EXPECT_EQ(DrawnIn(atlas, 1, cell / 2 - 2, 0, cell / 2 + 2, q / 2), 0) << "not upright";
    EXPECT_EQ(DrawnIn(atlas, 3, 0, 0, cell, cell), 0) << "a model without parts stays clear";
}

}  // namespace
}  // namespace kestrow
