// The interest grid's cells and its sparse sets.
#include <gtest/gtest.h>

#include <set>

#include "level/Grid2D.h"
#include "level/NetworkProximityGridChecker.h"

namespace kestrow {
namespace {

using Checker = NetworkProximityGridChecker;

// The height is fixed at 7 and must not affect the cell in the default 3D method, which uses x and
// z.
GridCell Project(float x, float z,
                 Checker::CheckMethod method = Checker::CheckMethod::CheckMethod3D) {
    return Checker::ProjectToGrid({x, 7, z}, 33, method);
}

TEST(ProximityGrid, PositionsFallIntoCellsOf33MetresWithHalvesToEven) {
    // A cell is the coordinate divided by 33 and rounded, with halves going to the even number:
    // 16.5 gives 0.5 and cell 0, 49.5 gives 1.5 and cell 2, 82.5 gives 2.5 and also cell 2. A
    // value too large for the cell type ends at INT32_MAX.
    struct Case {
        float x;
        int32_t cell;
    } cases[] = {{0, 0},       {10, 0},      {16.4f, 0}, {16.5f, 0},        {16.6f, 1},
                 {40, 1},      {49.5f, 2},   {60, 2},    {82.5f, 2},        {-16.5f, 0},
                 {-16.6f, -1}, {-49.5f, -2}, {-60, -2},  {1e12f, INT32_MAX}};
    for (const Case& c : cases) {
        EXPECT_EQ(Project(c.x, 0).x, c.cell) << "x = " << c.x;
        EXPECT_EQ(Project(0, c.x).y, c.cell) << "z = " << c.x;
    }
}

TEST(ProximityGrid, ThePlaneFollowsTheCheckMethod) {
    // x 40 / 33 is about 1.2, cell 1; z -60 / 33 is about -1.8, cell -2; y 70 / 33 is about 2.1,
    // cell 2.
    const Vector3 p{40, 70, -60};
    EXPECT_EQ(Checker::ProjectToGrid(p, 33, Checker::CheckMethod::CheckMethod3D),
              (GridCell{1, -2}));
    EXPECT_EQ(Checker::ProjectToGrid(p, 33, Checker::CheckMethod::CheckMethod2D), (GridCell{1, 2}));
}

TEST(ProximityGrid, PlayersSeeEachOtherOnlyFromNeighbouringCells) {
    // Cells decide, not distance: 16.5 and 49.5 fall into cells 0 and 2 and do not see each other,
    // while 16.6 and 49.5 fall into 1 and 2 and do.
    struct Case {
        float a, b;
        bool see;
    } cases[] = {{10, 40, true},       {10, 60, false}, {16.5f, 49.5f, false},
                 {16.6f, 49.5f, true}, {-10, 10, true}, {-40, 40, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(AreNeighbours(Project(c.a, 0), Project(c.b, 0)), c.see) << c.a << " / " << c.b;
        EXPECT_EQ(AreNeighbours(Project(c.a, c.a), Project(c.b, c.b)), c.see) << "diagonal";
    }
    // A 32-bit difference of these two would wrap round to 1 or -1 and look like a neighbour.
    EXPECT_FALSE(AreNeighbours({INT32_MIN, 0}, {INT32_MAX, 0})) << "no overflow at the edges";
}

TEST(Grid2D, CellsExistOnlyWhileTheyHoldValues) {
    Grid2D<int> grid;
    // Adding a value twice stores it once, so a single Remove takes it out. Removing it again, or
    // from a cell that does not exist, changes nothing.
    grid.Add({0, 0}, 1);
    grid.Add({0, 0}, 1);
    grid.Add({0, 0}, 2);
    grid.Add({-1, 5}, 3);
    EXPECT_EQ(grid.cellCount(), 2u);
    std::set<int> at;
    grid.GetAt({0, 0}, at);
    EXPECT_EQ(at, (std::set<int>{1, 2}));
    grid.Remove({0, 0}, 1);
    grid.Remove({0, 0}, 1);
    grid.Remove({7, 7}, 1);
    EXPECT_EQ(grid.cellCount(), 2u);
    grid.Remove({0, 0}, 2);
    EXPECT_EQ(grid.cellCount(), 1u);
    EXPECT_FALSE(grid.Contains({0, 0}, 2));
    EXPECT_TRUE(grid.Contains({-1, 5}, 3));
}

TEST(Grid2D, NeighboursAreTheNineCellsAroundAndResultsAreNotCleared) {
    Grid2D<int> grid;
    // Each of the 25 cells gets its own number, so the result tells which cells were read: {1, 1}
    // holds 33.
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            grid.Add({x, y}, (x + 2) * 10 + (y + 2));
    // The 999 is there beforehand and must survive, so a caller reusing a set has to clear it.
    std::set<int> found{999};
    grid.GetWithNeighbours({1, 1}, found);
    std::set<int> expected{999};
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y)
            expected.insert((x + 2) * 10 + (y + 2));
    EXPECT_EQ(found, expected);
    // The offsets in their fixed order, each once.
    std::set<std::pair<int, int>> offsets;
    // The set drops repeats, so nine entries mean nine different offsets. The middle one, index 4,
    // is the cell itself.
    for (const GridCell& o : Grid2D<int>::neighbourOffsets)
        offsets.insert({o.x, o.y});
    EXPECT_EQ(offsets.size(), 9u);
    EXPECT_EQ(Grid2D<int>::neighbourOffsets[0], (GridCell{0, 1}));
    EXPECT_EQ(Grid2D<int>::neighbourOffsets[4], (GridCell{0, 0}));
}

}  // namespace
}  // namespace kestrow
