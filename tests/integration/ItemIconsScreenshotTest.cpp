// The item icons drawn on the GPU of a private X server: every shipped item with a
// model gets a picture of its own, framed in its cell; and the real executable draws
// them once, keeps them in its data folder, and uses that file on the next start.
#ifdef KESTROW_HAS_CLIENT

#include <gtest/gtest.h>

#include <memory>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include "integration/ClientPicture.h"
#include "integration/ClientProcess.h"
#include "platform/engine/Logger.h"
#include "platform/render/IconAtlas.h"
#include "platform/render/IconModel.h"
#include "platform/render/client/IconBaker.h"
#include "platform/render/client/VirtualDisplay.h"
#include "platform/render/client/Window.h"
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

TEST_F(ItemIconPictures, EveryItemWithAModelGetsAFramedPictureOfItsOwn) {
    Logger log("icons");
    auto window =
        Window::Open({.title = "icons", .width = 320, .height = 240, .vsync = false}, log);
    ASSERT_TRUE(window);
    const std::vector<IconModel> models = ItemIcons::Models();
    ASSERT_FALSE(models.empty());
    std::vector<std::string> names;
    for (const IconModel& m : models)
        names.push_back(m.name);
    IconAtlas atlas =
        IconAtlas::Layout(names, ItemIcons::kCell, IconModel::Hash(models, ItemIcons::kCell));
    ASSERT_TRUE(IconBaker::Bake(models, atlas, log));
    const int cell = atlas.cell();
    std::set<std::vector<uint8_t>> pictures;
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        SCOPED_TRACE(names[static_cast<size_t>(i)]);
        EXPECT_GT(Covered(atlas, i, cell / 4, cell * 3 / 4), 0.04) << "something in the middle";
        EXPECT_GT(Covered(atlas, i, 0, cell), 0.03) << "a model, not a speck";
        // The framing leaves a margin: the outermost ring is clear.
        int edge = 0;
        for (int k = 0; k < cell; ++k)
            edge += (atlas.Pixel(atlas.CellX(i) + k, atlas.CellY(i)).a > 0) +
                    (atlas.Pixel(atlas.CellX(i), atlas.CellY(i) + k).a > 0);
        EXPECT_LT(edge, cell / 4) << "cut at the cell's edge";
        std::vector<uint8_t> own;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const auto p = atlas.Pixel(atlas.CellX(i) + x, atlas.CellY(i) + y);
                own.insert(own.end(), {p.r, p.g, p.b, p.a});
            }
        EXPECT_TRUE(pictures.insert(own).second) << "the same picture as another item";
    }
    window.reset();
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
    EXPECT_EQ(stored->hash(), IconModel::Hash(ItemIcons::Models(), ItemIcons::kCell));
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
