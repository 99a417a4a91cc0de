/*
 * Checks how tooltip templates become text. Placeholders are filled in layers: the definition
 * knows the name and the destroyable flag, the item adds ammo and durability, and the slot adds
 * the amount. The later tests take ToolTipText alone, for its replacement rules and its number
 * format.
 */
#include <gtest/gtest.h>

#include <string>

#include "DefinitionFolder.h"
#include "items/ItemSlot.h"
#include "items/ScriptableItem.h"
#include "items/ToolTipText.h"

using namespace kestrow;

namespace {

class ToolTipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The template is spliced between two raw strings to form one JSON value, so it must not
        // contain quotes or backslashes that would need escaping.
        folder
            .Resource("Wood.json",
                      R"("maxStack": 50, "maxDurability": 0, "toolTip": ")" + kTemplate + R"(")")
            .Resource("Spear.json", R"("maxDurability": 8, "destroyable": true,
                "toolTip": ["{NAME}: {DURABILITY}%", "Destroyable: {DESTROYABLE}"])")
            .Resource("Bow.json", R"("maxDurability": 3, "toolTip": "{DURABILITY}")");
        ASSERT_TRUE(folder.registry().built());
    }
    ItemSlot Slot(const char* name, int32_t amount) {
        return {Item(*folder.registry().FindByName(name)), amount};
    }

    // {NAME} appears twice to show that repeats are filled. {UNKNOWN} and the lower-case {name}
    // match no placeholder and must come through unchanged.
    static inline const std::string kTemplate =
        "{NAME} x{AMOUNT} ({DESTROYABLE}) {DURABILITY} ammo {AMMO} {UNKNOWN} {name} {NAME}";
    DefinitionFolder folder;
};

}  // namespace

TEST_F(ToolTipTest, EachLevelFillsItsPlaceholdersAndLeavesTheRest) {
    ItemSlot wood = Slot("Wood", 7);
    const ScriptableItem& definition = wood.item.data();
    EXPECT_EQ(definition.ToolTip(),
              "Wood x{AMOUNT} (No) {DURABILITY} ammo {AMMO} {UNKNOWN} {name} Wood");
    EXPECT_EQ(wood.item.ToolTip(), "Wood x{AMOUNT} (No) {DURABILITY} ammo 0 {UNKNOWN} {name} Wood");
    // A non-durable item keeps {DURABILITY} as written.
    EXPECT_EQ(wood.ToolTip(), "Wood x7 (No) {DURABILITY} ammo 0 {UNKNOWN} {name} Wood");
}

TEST_F(ToolTipTest, EmptySlotHasNoToolTip) {
    // The item is still set, so it is the amount of 0 alone that empties the text.
    EXPECT_EQ(Slot("Wood", 0).ToolTip(), "");
}

TEST_F(ToolTipTest, DurabilityIsARoundedPercent) {
    struct Case {
        const char* kind;
        int32_t durability;
        const char* text;
    };
    // Spear at 1 of 8 is 12.5 percent and shows 13, where rounding halves to even would give 12.
    // Bow at 2 of 3 is 66.7 and shows 67. The Spear's array of lines is joined with a newline.
    const Case cases[] = {
        {"Spear", 8, "Spear: 100%\nDestroyable: Yes"},
        {"Spear", 1, "Spear: 13%\nDestroyable: Yes"},  // 12.5 rounds up
        {"Spear", 3, "Spear: 38%\nDestroyable: Yes"},  // 37.5
        {"Spear", 0, "Spear: 0%\nDestroyable: Yes"},
        {"Bow", 2, "67"},
        {"Bow", 1, "33"},
    };
    for (const Case& c : cases) {
        ItemSlot slot = Slot(c.kind, 1);
        slot.item.durability = c.durability;
        EXPECT_EQ(slot.ToolTip(), c.text) << c.kind << " " << c.durability;
    }
}

TEST(ToolTipText, FillReplacesEveryOccurrenceButNotItsOwnOutput) {
    EXPECT_EQ(ToolTipText("{A}-{A}-{a}").Fill("{A}", "x").str(), "x-x-{a}");
    // Inserted text is not scanned again. If it were, a value containing its own placeholder would
    // keep growing without end.
    EXPECT_EQ(ToolTipText("{A}").Fill("{A}", "{A}{A}").str(), "{A}{A}");
    EXPECT_EQ(ToolTipText("{N} {N}").Fill("{N}", int32_t{-12}).str(), "-12 -12");
}

TEST(ToolTipText, FloatsInGeneralFormat) {
    struct Case {
        float value;
        const char* text;
    };
    // Seven significant digits are kept, so 1234567 prints in full while 12345678 is rounded and
    // switches to an exponent. On the small side, 0.0001 stays plain and 0.00001 becomes 1e-05.
    // Trailing zeros are dropped.
    const Case cases[] = {
        {0.0f, "0"},
        {20.0f, "20"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {-2.25f, "-2.25"},
        {1.0f / 3.0f, "0.3333333"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568e+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolTipText::FormatFloat(c.value), c.text) << c.text;
}
