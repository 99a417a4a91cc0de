// The item icons as the real executable draws them on a private X server: every
// shipped item with a model gets a picture, framed in its cell; the client draws them
// once, keeps them in its data folder, and uses that file on the next start.
#ifdef KESTROW_HAS_CLIENT

#include <gtest/gtest.h>

#include <memory>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include "integration/ClientPicture.h"
#include "integration/ClientProcess.h"
#include "platform/render/IconAtlas.h"
#include "platform/render/IconModel.h"
#include "platform/render/client/VirtualDisplay.h"
#include "ui/ItemIcons.h"

namespace kestrow::testing {
namespace {

struct ItemIconPictures : ::testing::Test {
    static inline std::unique_ptr<VirtualDisplay> display;
    TempFolder folder;

    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>(1280, 720); }
    static void TearDownTestSuite() { display.reset(); }
    void SetUp() override { ASSERT_TRUE(display->running()) << display->error(); }
};

// The share of a cell's pixels, within `inset` of its middle, that are drawn.
double Covered(const IconAtlas& atlas, int index, int from, int to) {
    int drawn = 0, total = 0;
    for (int y = from; y < to; ++y)
        for (int x = from; x < to; ++x) {
            ++total;
            drawn += atlas.Pixel(atlas.CellX(index) + x, atlas.CellY(index) + y).a > 0 ? 1 : 0;
        }
    return static_cast<double>(drawn) / total;
}

TEST_F(ItemIconPictures, TheClientDrawsTheIconsOnceAndUsesTheFileOnTheNextStart) {
    const std::vector<std::string> args = {"--after", "1.5"};
    ClientRun first = RunClient(folder, args);
    ASSERT_EQ(first.exitCode, 0) << first.log;
    EXPECT_TRUE(first.Logged("icons into")) << first.log;
    const auto file = folder.path() / "cache" / ItemIcons::kCacheFile;
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto stored = IconAtlas::Load(file);
    ASSERT_TRUE(stored);
    const std::vector<IconModel> models = ItemIcons::Models();
    EXPECT_EQ(stored->hash(), IconModel::Hash(models, ItemIcons::kCell));
    // Every shipped item with a model has a framed picture; items that share a model
    // (stone and flint) share a picture, and no two models look alike.
    const int cell = stored->cell();
    std::set<std::vector<uint8_t>> pictures;
    for (const IconModel& model : models) {
        SCOPED_TRACE(model.name);
        const int i = stored->IndexOf(model.name);
        ASSERT_GE(i, 0);
        EXPECT_GT(Covered(*stored, i, cell / 4, cell * 3 / 4), 0.04) << "something in the middle";
        EXPECT_GT(Covered(*stored, i, 0, cell), 0.03) << "a model, not a speck";
        int edge = 0;
        for (int k = 0; k < cell; ++k)
            edge += (stored->Pixel(stored->CellX(i) + k, stored->CellY(i)).a > 0) +
                    (stored->Pixel(stored->CellX(i), stored->CellY(i) + k).a > 0);
        EXPECT_LT(edge, cell / 4) << "cut at the cell's edge";
        std::vector<uint8_t> own;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const auto p = stored->Pixel(stored->CellX(i) + x, stored->CellY(i) + y);
                own.insert(own.end(), {p.r, p.g, p.b, p.a});
            }
        pictures.insert(own);
    }
    std::set<uint64_t> shapes;
    for (IconModel model : models) {
        model.name.clear();
        shapes.insert(IconModel::Hash({model}, cell));
    }
    EXPECT_EQ(pictures.size(), shapes.size()) << "two models drawn alike";
    const auto written = std::filesystem::last_write_time(file);

    ClientRun second = RunClient(folder, args);
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_FALSE(second.Logged("icons into")) << "the cache was used";
    EXPECT_EQ(std::filesystem::last_write_time(file), written);

    // A cache of other definitions (here: damaged) is drawn again.
    std::filesystem::resize_file(file, 100);
    ClientRun third = RunClient(folder, args);
    ASSERT_EQ(third.exitCode, 0) << third.log;
    EXPECT_TRUE(third.Logged("icons into")) << third.log;
    EXPECT_TRUE(IconAtlas::Load(file));
}

}  // namespace
}  // namespace kestrow::testing

#endif
