// Item models: which model an item's modelPrefab picks, and what each model is made of.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/render/MeshShape.h"
#include "player/ItemModel.h"

using namespace kestrow;

// The choice goes by words found inside the prefab's name, whatever their case. Where two words
// fit, the order matters: StoneAxe, StoneBottle and StoneArrow are an axe, a bottle and arrows,
// not stones. A name without a known word gets the bundle.
TEST(ItemModel, AModelPrefabPicksTheNearestModelAndAnythingElseTheNeutralOne) {
    struct Case {
        const char* prefab;
        const char* model;
    };
    const Case cases[] = {
        {"log", "log"},
        {"Wood", "log"},
        {"WoodLog", "log"},
        {"Stone", "stone"},
        {"Flint", "stone"},
        {"Berries", "berries"},
        {"RedBerry", "berries"},
        {"WaterBottle", "bottle"},
        {"StoneBottle", "bottle"},
        {"StoneAxe", "axe"},
        {"Hatchet", "axe"},
        {"Iron Sword", "sword"},
        {"Pistol", "pistol"},
        {"HuntingBow", "bow"},
        {"Arrows", "arrows"},
        {"StoneArrow", "arrows"},
        {"Fiber", "bundle"},
        {"", "bundle"},
        {"../../etc/passwd", "bundle"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemModel::ModelName(c.prefab), c.model) << c.prefab;
}

// Every model is a handful of small, known shapes, so it reads at a glance and
// costs little to draw; only the bottle's glass is see-through.
TEST(ItemModel, EveryModelIsAFewSmallShapesOfKnownKinds) {
    // The same ten models that the table above expects. The list is kept by hand, so a new model
    // has to be added here to be checked.
    for (const char* name : {"log", "stone", "berries", "bottle", "axe", "sword", "pistol", "bow",
                             "arrows", "bundle"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ItemModel::Known(name));
        const auto& parts = ItemModel::Parts(name);
        EXPECT_GE(parts.size(), 2u);
        EXPECT_LE(parts.size(), 6u);
        for (const ItemModel::Part& part : parts) {
            MeshKind kind;
            EXPECT_TRUE(MeshShape::ParseKind(part.kind, kind)) << part.kind;
            // The distance of the part's centre plus half its diagonal bounds its farthest corner
            // however it is turned. A centre 0.5 out with a diagonal of 1 reaches 1.0 at most.
            EXPECT_LT(glm::length(part.position) + glm::length(part.size) / 2, 1.3f);
            if (std::string(name) != "bottle") EXPECT_EQ(part.color.a, 1);
        }
    }
    EXPECT_FALSE(ItemModel::Known("dragon"));
    // Comparing addresses shows that an unknown name gets the fallback's own list and not an equal
    // copy.
    EXPECT_EQ(&ItemModel::Parts("dragon"), &ItemModel::Parts(ItemModel::kFallback));
}

TEST(ItemModel, ItBuildsItsPartsAndSwapsThemForAnotherModel) {
    World world;
    LogCapture log(world.log());
    GameObject* drop = world.InstantiateDefinition(nlohmann::json::parse(
        R"({"name": "Drop", "layer": 11, "components": [{"type": "ItemModel", "model": "axe"}]})"));
    world.Step(0.02f);
    world.Step(0.02f);
    auto* model = drop->GetComponent<ItemModel>();
    auto shapes = [&] { return drop->GetComponentsInChildren<MeshShape>(); };
    EXPECT_EQ(model->shown(), "axe");
    // This has to stop the test on a mismatch, since the next line indexes the first shape.
    ASSERT_EQ(shapes().size(), ItemModel::Parts("axe").size());
    EXPECT_EQ(shapes()[0]->gameObject().layer(), 11) << "parts share the item's layer";
    // One step later only the fallback's parts may be left. Had the axe's parts stayed, the count
    // would be the sum of both.
    model->Show("unknown thing");
    world.Step(0.02f);
    EXPECT_EQ(model->shown(), ItemModel::kFallback);
    EXPECT_EQ(shapes().size(), ItemModel::Parts(ItemModel::kFallback).size())
        << "the old parts went";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}
