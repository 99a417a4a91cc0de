// Which picture every shipped item gets in a slot: an icon of its model, or a
// placeholder with its initials; and that a world without icons draws nothing so
// the slot keeps its name.
#include <gtest/gtest.h>

#include <set>

#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "platform/engine/World.h"
#include "platform/render/IconAtlas.h"
#include "platform/render/IconModel.h"
#include "platform/render/IconSet.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "ui/ItemIcons.h"

namespace kestrow {
namespace {

// Follows an item to its picture without a GPU. ItemIcons::Models gives the models, their names
// lay out an IconAtlas, and an item is looked up there by its IconName; an item whose model has no
// parts gets initials and a colour instead. For drawing, the atlas sits in the world's IconSet
// service with a texture handle and a release callback, and ItemIcons::Draw reports whether it
// drew anything.
TEST(ItemIcons, EveryShippedItemHasAnIconOrReadableInitials) {
    const std::vector<IconModel> models = ItemIcons::Models();
    std::set<std::string> modelled;
    for (const IconModel& model : models) {
        EXPECT_FALSE(model.parts.empty()) << model.name;
        // insert reports false for a name already present; cells are found by name, so two models
        // must not share one.
        EXPECT_TRUE(modelled.insert(model.name).second) << model.name << " twice";
    }
    const IconAtlas atlas = IconAtlas::Layout(
        [&] {
            std::vector<std::string> names;
            for (const IconModel& m : models)
                names.push_back(m.name);
            return names;
        }(),
        ItemIcons::kCell, IconModel::Hash(models, ItemIcons::kCell));
    int icons = 0, placeholders = 0;
    for (const auto& [hash, item] : ScriptableItem::dict().entries()) {
        const std::string name = ItemIcons::IconName(*item);
        // Each item takes one of two paths, and the counts checked at the end make sure that both
        // were really taken.
        if (!ItemIcons::ModelOf(*item).parts.empty()) {
            EXPECT_TRUE(atlas.Has(name)) << name;
            ++icons;
            continue;
        }
        const std::string initials = ItemIcons::Initials(name);
        EXPECT_GE(initials.size(), 1u) << name;
        EXPECT_LE(initials.size(), 2u) << name;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(initials[0]))) << name;
        ++placeholders;
    }
    // The tools, weapons, wood, stone, berries, the bottle and the arrows have models.
    for (const char* name :
         {"StoneAxe", "Sword", "Bow", "Pistol", "Wood", "Stone", "Berries", "WaterBottle", "Arrow"})
        EXPECT_TRUE(atlas.Has(name)) << name;
    EXPECT_FALSE(atlas.Has("PistolRound")) << "a round named after its weapon is no pistol";
    EXPECT_GT(icons, 8);
    EXPECT_GT(placeholders, 0);
    EXPECT_LE(atlas.width(), 2048) << "one texture any driver takes";
}

TEST(ItemIcons, InitialsAreTheWordsFirstLetters) {
    // Two words give their first letters and later words are ignored, so Stone Axe Head is SA. A
    // single word gives its first two letters, or its one letter, and an empty name a question
    // mark.
    const std::pair<const char*, const char*> cases[] = {
        {"HideTrousers", "HT"}, {"Wood", "Wo"}, {"IronIngot", "II"}, {"PistolRound", "PR"},
        {"Cooked Meat", "CM"},  {"X", "X"},     {"", "?"},           {"Stone Axe Head", "SA"},
    };
    for (auto [image, initials] : cases)
        EXPECT_EQ(ItemIcons::Initials(image), initials) << image;
}

TEST(ItemIcons, PlaceholdersOfDifferentItemsDiffer) {
    std::set<std::tuple<int, int, int>> colours;
    for (const char* name : {"ClothShirt", "FurBoots", "LeatherCap", "HideTrousers", "IronOre"}) {
        const glm::vec4 c = ItemIcons::PlaceholderColor(name);
        EXPECT_EQ(c, ItemIcons::PlaceholderColor(name)) << "stable";
        // Compared in whole steps of 1/255, so colours that differ by less than a step can count
        // as one.
        colours.insert({static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                        static_cast<int>(c.b * 255)});
    }
    // One repeated colour among the five names is tolerated.
    EXPECT_GE(colours.size(), 4u);
}

// Without a texture (a headless world, or an atlas that never reached the GPU) nothing is
// drawn, and the slot falls back to the item's name.
TEST(ItemIcons, AWorldWithoutIconsDrawsNothing) {
    World world;
    HeadlessUiDriver ui(world);
    bool drawn = true;
    ui.Frame([&] {
        ImGui::Begin("slots");
        drawn = ItemIcons::Draw(world, *ImGui::GetWindowDrawList(), {0, 0}, {56, 56}, "Wood",
                                {1, 1, 1, 1});
        ImGui::End();
    });
    EXPECT_FALSE(drawn);
    auto& icons = world.AddService<IconSet>();
    // A handle of 0 means no texture: Wood has a cell in the layout, yet Find gives nothing.
    icons.Set(IconAtlas::Layout({"Wood"}, 8, 1), 0, nullptr);
    EXPECT_FALSE(icons.Find("Wood")) << "no texture";
    int released = 0;
    icons.Set(IconAtlas::Layout({"Wood"}, 8, 1), 42, [&] { ++released; });
    ui.Frame([&] {
        ImGui::Begin("slots");
        // Fiber has no cell in this atlas, so Draw has to take the placeholder path and still
        // report true.
        drawn = ItemIcons::Draw(world, *ImGui::GetWindowDrawList(), {0, 0}, {56, 56}, "Fiber",
                                {1, 1, 1, 1});
        ImGui::End();
    });
    EXPECT_TRUE(drawn) << "a placeholder for an item without a cell";
    EXPECT_TRUE(icons.Find("Wood"));
    icons.Shutdown();
    // The second call must not run the release callback again.
    icons.Shutdown();
    EXPECT_EQ(released, 1) << "the texture goes once";
}

}  // namespace
}  // namespace kestrow
