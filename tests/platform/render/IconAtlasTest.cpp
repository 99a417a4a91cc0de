// The icon atlas as data: its layout, its file, the hash of the models it was drawn
// from, and the cache that draws again only when that hash changes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "persistence/TempFolder.h"
#include "platform/engine/Logger.h"
#include "platform/render/IconAtlas.h"
#include "platform/render/IconAtlasCache.h"
#include "platform/render/IconModel.h"

namespace kestrow {
namespace {

// Each call builds the pair afresh and returns it by value, so a test can alter its own copy and
// still compare against an untouched one. The tables below index into this shape: the axe has two
// parts and the stone one.
std::vector<IconModel> TwoModels() {
    IconModel axe{
        "StoneAxe",
        {{MeshKind::Box, glm::scale(glm::mat4(1), {0.05f, 0.7f, 0.05f}), {0.55f, 0.38f, 0.22f, 1}},
         {MeshKind::Box, glm::translate(glm::mat4(1), {0, 0.38f, 0.09f}), {0.7f, 0.7f, 0.7f, 1}}}};
    IconModel stone{"Stone", {{MeshKind::Sphere, glm::mat4(1), {0.5f, 0.5f, 0.5f, 1}}}};
    return {axe, stone};
}

TEST(IconAtlas, EveryNameGetsItsOwnCellInsideThePicture) {
    // Mixes perfect squares (1, 9) with counts that leave part of a square grid empty (2, 5, 10,
    // 31).
    for (int count : {1, 2, 5, 9, 10, 31}) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back("item" + std::to_string(i));
        names.push_back("item0");  // a repeat shares the first one's cell
        const IconAtlas atlas = IconAtlas::Layout(names, 48, 7);
        ASSERT_EQ(static_cast<int>(atlas.names().size()), count);
        // Allows at most one column count's worth of spare cells. Ten names on a 4 by 3 grid take
        // 12 cells, within 10 + 4; a 4 by 4 grid would take 16 and fail.
        EXPECT_LE(atlas.columns() * atlas.rows(), count + atlas.columns()) << "about square";
        EXPECT_EQ(atlas.rgba().size(), static_cast<size_t>(atlas.width() * atlas.height() * 4));
        std::set<std::pair<int, int>> corners;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(atlas.IndexOf("item" + std::to_string(i)), i);
            EXPECT_LE(atlas.CellX(i) + 48, atlas.width());
            EXPECT_LE(atlas.CellY(i) + 48, atlas.height());
            // insert reports false in second when the corner is already in the set, so two names
            // sharing a cell fail here.
            EXPECT_TRUE(corners.insert({atlas.CellX(i), atlas.CellY(i)}).second);
            const IconAtlas::Uv uv = atlas.CellUv(i);
            // Multiplying the span by the picture's width turns it back into pixels, so the
            // coordinates must cover the full 48 with no inset at the edges.
            EXPECT_FLOAT_EQ((uv.u1 - uv.u0) * atlas.width(), 48);
            EXPECT_FLOAT_EQ((uv.v1 - uv.v0) * atlas.height(), 48);
        }
        EXPECT_EQ(atlas.IndexOf("missing"), -1);
    }
}

TEST(IconAtlas, TheFileGivesBackTheSameAtlasAndADamagedOneNothing) {
    TempFolder folder;
    Logger log("icons");
    IconAtlas atlas = IconAtlas::Layout({"Bow", "Wood", "Sword"}, 16, 0xfeedbeefcafeull);
    // The cast wraps at 256, so byte 37 holds 259 - 256 = 3. As 7 is odd, any 256 bytes in a row
    // all differ, and shifted or swapped pixels would show in the comparison.
    for (size_t i = 0; i < atlas.rgba().size(); ++i)
        atlas.rgba()[i] = static_cast<uint8_t>(i * 7);
    // Nothing here makes the cache folder, so Save has to cope with a parent that does not exist
    // yet.
    const auto file = folder.path() / "cache" / "icons.bin";
    ASSERT_TRUE(atlas.Save(file, log));
    const auto loaded = IconAtlas::Load(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->names(), atlas.names());
    EXPECT_EQ(loaded->hash(), atlas.hash());
    EXPECT_EQ(loaded->cell(), 16);
    EXPECT_EQ(loaded->rgba(), atlas.rgba());
    EXPECT_EQ(loaded->IndexOf("Sword"), 2);

    const auto size = std::filesystem::file_size(file);
    struct Damage {
        const char* what;
        std::function<void(std::fstream&)> apply;
    };
    // The offsets are sums of the header fields ahead of the target: 4 + 4 + 8 = 16 bytes to the
    // cell and 24 to the name count. A change to the file's header has to be followed here, or the
    // edits land on other fields.
    const Damage damages[] = {
        {"cut short", [](std::fstream&) {}},
        {"another magic", [](std::fstream& f) { f.seekp(0), f.put('X'); }},
        {"a huge name count",
         [](std::fstream& f) {
             f.seekp(4 + 4 + 8 + 4 + 4), f.put('\xff'), f.put('\xff'), f.put('\xff');
         }},
        {"a zero cell", [](std::fstream& f) { f.seekp(4 + 4 + 8), f.put(0); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Saving anew before each round keeps one damage from carrying over into the next.
        ASSERT_TRUE(atlas.Save(file, log));
        // A stream can overwrite bytes but not shorten a file, so the cut is made by path before
        // the stream opens, and its apply does nothing.
        if (std::string(damage.what) == "cut short") std::filesystem::resize_file(file, size - 10);
        // Opening for both reading and writing keeps the contents; out alone would empty the file,
        // and Load would then refuse it for the wrong reason.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        damage.apply(f);
        // Closing flushes the edit to disk before Load reads the file.
        f.close();
        EXPECT_FALSE(IconAtlas::Load(file));
    }
    EXPECT_FALSE(IconAtlas::Load(folder.path() / "none.bin"));
}

TEST(IconModel, TheHashFollowsEveryPartOfTheModelsAndTheCellSize) {
    const std::vector<IconModel> base = TwoModels();
    const uint64_t hash = IconModel::Hash(base, 64);
    // The second list is built separately, so a hash that took in addresses instead of contents
    // would differ here.
    EXPECT_EQ(IconModel::Hash(TwoModels(), 64), hash) << "the same in every run";
    struct Change {
        const char* what;
        std::function<void(std::vector<IconModel>&)> apply;
        int cell = 64;
    };
    // Each entry alters one thing and leaves the rest equal to the base. In glm's column-major
    // matrices transform[3][1] is the y of the translation, and the extra part is a copy of one
    // already there, so repeating a part must count too.
    const Change changes[] = {
        {"a name", [](auto& m) { m[0].name = "IronAxe"; }},
        {"a colour", [](auto& m) { m[0].parts[1].color.g = 0.71f; }},
        {"a place", [](auto& m) { m[1].parts[0].transform[3][1] = 0.01f; }},
        {"a kind", [](auto& m) { m[1].parts[0].kind = MeshKind::Box; }},
        {"a part more", [](auto& m) { m[1].parts.push_back(m[1].parts[0]); }},
        {"a model fewer", [](auto& m) { m.pop_back(); }},
        {"the order", [](auto& m) { std::swap(m[0], m[1]); }},
        {"the cell size", [](auto&) {}, 96},
    };
    for (const Change& change : changes) {
        std::vector<IconModel> models = TwoModels();
        change.apply(models);
        EXPECT_NE(IconModel::Hash(models, change.cell), hash) << change.what;
    }
}

// A fake drawing step that counts its calls and paints one flat value, so a pixel tells which
// drawing it came from. The callback keeps a pointer to this object: changes to value or succeed
// apply to callbacks already handed out, and the object must outlive them.
struct CountingBake {
    int calls = 0;
    bool succeed = true;
    uint8_t value = 200;
    IconAtlasCache::Bake Fn() {
        return [this](IconAtlas& atlas) {
            ++calls;
            std::fill(atlas.rgba().begin(), atlas.rgba().end(), value);
            return succeed;
        };
    }
};

TEST(IconAtlasCache, TheFileIsUsedWhileTheModelsHashTheSameAndRedrawnWhenTheyDiffer) {
    TempFolder folder;
    Logger log("icons");
    const auto file = folder.path() / "cache" / "item-icons.bin";
    CountingBake bake;
    auto first = IconAtlasCache::Obtain(file, TwoModels(), 32, bake.Fn(), log);
    ASSERT_TRUE(first.atlas);
    EXPECT_TRUE(first.baked);
    EXPECT_TRUE(std::filesystem::exists(file));

    // A new drawing would now paint 9, so finding 200 below proves that the pixels came from the
    // file.
    bake.value = 9;
    auto again = IconAtlasCache::Obtain(file, TwoModels(), 32, bake.Fn(), log);
    ASSERT_TRUE(again.atlas);
    EXPECT_FALSE(again.baked);
    EXPECT_EQ(bake.calls, 1) << "nothing drawn on the second start";
    EXPECT_EQ(again.atlas->Pixel(0, 0).r, 200) << "the stored pixels";
    EXPECT_TRUE(again.atlas->Has("StoneAxe"));

    std::vector<IconModel> changed = TwoModels();
    changed[1].parts[0].color = {0.3f, 0.3f, 0.3f, 1};
    auto redrawn = IconAtlasCache::Obtain(file, changed, 32, bake.Fn(), log);
    ASSERT_TRUE(redrawn.atlas);
    EXPECT_TRUE(redrawn.baked);
    EXPECT_EQ(bake.calls, 2);
    // Reads the file again instead of trusting the returned atlas, which shows that the new
    // picture was stored as well as handed back.
    EXPECT_EQ(IconAtlas::Load(file)->hash(), IconModel::Hash(changed, 32)) << "written over";
    EXPECT_EQ(IconAtlas::Load(file)->Pixel(0, 0).r, 9);

    // Another cell size is another picture.
    auto bigger = IconAtlasCache::Obtain(file, changed, 48, bake.Fn(), log);
    EXPECT_TRUE(bigger.baked);
    EXPECT_EQ(bigger.atlas->cell(), 48);
}

TEST(IconAtlasCache, AFailedDrawingGivesNothingAndKeepsTheOldFile) {
    TempFolder folder;
    Logger log("icons");
    const auto file = folder.path() / "item-icons.bin";
    CountingBake bake;
    ASSERT_TRUE(IconAtlasCache::Obtain(file, TwoModels(), 32, bake.Fn(), log).atlas);
    // The next request uses a shorter model list, so the stored hash no longer matches and the
    // drawing is really tried before it fails.
    bake.succeed = false;
    std::vector<IconModel> changed = TwoModels();
    changed.pop_back();
    EXPECT_FALSE(IconAtlasCache::Obtain(file, changed, 32, bake.Fn(), log).atlas);
    EXPECT_EQ(IconAtlas::Load(file)->hash(), IconModel::Hash(TwoModels(), 32));
    // The path is new, so there is no stored picture to fall back on, and the empty callback
    // leaves nothing to draw one with.
    EXPECT_FALSE(
        IconAtlasCache::Obtain(folder.path() / "other.bin", TwoModels(), 32, {}, log).atlas)
        << "no way to draw (a headless world)";
}

}  // namespace
}  // namespace kestrow
