/*
 * Checks what an Item answers from its own fields and what it reads through its hash from the
 * definition registry. The fixture supplies two contrasting definitions: Wood, which stacks and
 * has no durability, and Hatchet, which wears out. The last test uses a hash that no definition
 * has, to pin down which reads stay silent and which log an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "DefinitionFolder.h"
#include "core/Extensions.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "platform/engine/LogCapture.h"

using namespace kestrow;

namespace {

class ItemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.Resource("Wood.json", R"("maxStack": 50, "maxDurability": 0, "image": "wood")")
            .Resource("Hatchet.json", R"("maxDurability": 100, "destroyable": true)");
        ASSERT_TRUE(folder.registry().built());
    }
    const ScriptableItem& Definition(const char* name) {
        return *folder.registry().FindByName(name);
    }

    DefinitionFolder folder;
};

// Spells out the whole log message, so a change to its wording must be made here too.
std::string MissingHashError(int32_t hash) {
    return "There is no ScriptableItem with hash=" + std::to_string(hash) +
           ". Make sure that all ScriptableItems are in the Resources folder so they are loaded "
           "properly.";
}

}  // namespace

TEST_F(ItemTest, FreshItemFromADefinition) {
    Item wood(Definition("Wood"));
    // The hash comes from the definition's name, and durability starts at the maximum, which is 0
    // for Wood.
    EXPECT_EQ(wood, Item(Extensions::GetStableHashCode("Wood"), 0, 0));
    EXPECT_EQ(wood.DurabilityPercent(), 0.0f);
    EXPECT_TRUE(wood.CheckDurability());
    // Compares addresses: the item refers to the registry's own definition, not to a copy.
    EXPECT_EQ(&wood.data(), &Definition("Wood"));
    EXPECT_EQ(wood.name(), "Wood");
    EXPECT_EQ(wood.maxStack(), 50);
    EXPECT_EQ(wood.image(), "wood");
    EXPECT_FALSE(wood.destroyable());

    Item hatchet(Definition("Hatchet"));
    EXPECT_EQ(hatchet.ammo, 0);
    EXPECT_EQ(hatchet.durability, 100);
    EXPECT_EQ(hatchet.maxDurability(), 100);
    EXPECT_TRUE(hatchet.destroyable());
    EXPECT_EQ(hatchet.DurabilityPercent(), 1.0f);
}

TEST_F(ItemTest, DurabilityPercentAndCheck) {
    struct Case {
        const char* kind;
        int32_t durability;
        float percent;
        bool usable;
    };
    // A Hatchet at 25 of 100 gives 0.25. Wood has a maximum of 0, so its percent stays 0 even with
    // 7 stored, and it still counts as usable.
    const Case cases[] = {
        {"Hatchet", 100, 1.0f, true}, {"Hatchet", 25, 0.25f, true},
        {"Hatchet", 1, 0.01f, true},  {"Hatchet", 0, 0.0f, false},  // worn out
        {"Wood", 0, 0.0f, true},                                    // no durability at all
        {"Wood", 7, 0.0f, true},
    };
    for (const Case& c : cases) {
        Item item(Definition(c.kind));
        item.durability = c.durability;
        EXPECT_FLOAT_EQ(item.DurabilityPercent(), c.percent) << c.kind << " " << c.durability;
        EXPECT_EQ(item.CheckDurability(), c.usable) << c.kind << " " << c.durability;
    }
}

TEST_F(ItemTest, EqualityComparesEveryField) {
    Item fresh(Definition("Hatchet"));
    Item worn = fresh;
    worn.durability = 99;
    Item loaded = fresh;
    loaded.ammo = 1;
    EXPECT_EQ(fresh, Item(Definition("Hatchet")));
    EXPECT_NE(fresh, worn);
    EXPECT_NE(fresh, loaded);
}

TEST_F(ItemTest, MissingHashIsLoggedAndReadsAsAnInertDefinition) {
    // Must exist before the first read, since the test counts the errors logged from here on.
    LogCapture capture(Logger::Process());
    Item stray(-12345, 0, 0);

    EXPECT_EQ(stray.TryData(), nullptr);
    EXPECT_EQ(capture.Lines().size(), 0u);  // TryData is for callers that expect misses

    EXPECT_EQ(stray.name(), "");
    EXPECT_EQ(stray.maxStack(), 0);
    EXPECT_EQ(stray.maxDurability(), 0);
    EXPECT_EQ(stray.ToolTip(), "");
    auto errors = capture.Texts(LogLevel::Error);
    // One error each for name, maxStack, maxDurability and ToolTip. TryData adds none, and a
    // further read above would change this count.
    ASSERT_EQ(errors.size(), 4u);  // every read that must succeed reports
    for (const auto& error : errors)
        EXPECT_EQ(error, MissingHashError(-12345));
}
