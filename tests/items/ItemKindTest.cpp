/*
 * Shows how a new item kind plugs into the registry, using a spear with two fields of its own.
 * Registration ties the kind name in a definition file to the class. The registry then loads and
 * validates the object through virtual methods that call the base first, so base rules apply to
 * derived kinds too.
 */
#include <gtest/gtest.h>

#include <string>

#include "DefinitionFolder.h"
#include "core/JsonField.h"
#include "core/KindRegistry.h"
#include "items/ItemSlot.h"
#include "items/ScriptableItem.h"
#include "items/ToolTipText.h"
#include "platform/engine/LogCapture.h"

namespace kestrow {
namespace {

// A kind the way later kinds are written: its own fields, Load and ToolTip on top of the base.
class TestSpear : public ScriptableItem {
  public:
    float reach = 2.5f;
    int32_t sharpness = 3;
    int validations = 0;

    std::string ToolTip() const override {
        // The base fills its own placeholders first, and the spear's are then replaced in the text
        // it returns.
        return ToolTipText(ScriptableItem::ToolTip())
            .Fill("{REACH}", reach)
            .Fill("{SHARPNESS}", sharpness)
            .str();
    }
    void Load(const nlohmann::json& json) override {
        ScriptableItem::Load(json);
        // A field absent from the file keeps its initializer, as sharpness does in the first test.
        JsonField::Read(json, "reach", reach);
        JsonField::Read(json, "sharpness", sharpness);
    }
    void OnValidate() override {
        ScriptableItem::OnValidate();
        ++validations;
    }
};

KESTROW_REGISTER_KIND(ScriptableItem, TestSpear);

}  // namespace
}  // namespace kestrow

using namespace kestrow;

TEST(ItemKind, RegisteredKindLoadsBaseAndOwnFieldsAndValidatesThroughTheChain) {
    DefinitionFolder folder;
    // A stack of 2 with a durability of 50 breaks the base rule for stackable items, hence the
    // reset to 0 and the single warning.
    folder.Write("Spear.json", R"({"kind": "TestSpear", "maxStack": 2, "maxDurability": 50,
        "reach": 3.75, "toolTip": "{NAME} {REACH} m, sharpness {SHARPNESS}, {DURABILITY}"})");
    // In place before registry() is called, because that first call loads the files and logs.
    LogCapture capture(Logger::Process());
    auto* spear = dynamic_cast<const TestSpear*>(folder.registry().FindByName("Spear"));

    ASSERT_NE(spear, nullptr);
    EXPECT_EQ(spear->reach, 3.75f);
    EXPECT_EQ(spear->sharpness, 3);
    EXPECT_EQ(spear->validations, 1);
    EXPECT_EQ(spear->maxDurability, 0);  // the base rule still runs first
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    // With maxDurability reset to 0, {DURABILITY} stays in the text unreplaced.
    EXPECT_EQ((ItemSlot{Item(*spear), 2}.ToolTip()), "Spear 3.75 m, sharpness 3, {DURABILITY}");
}

TEST(ItemKind, WrongFieldOfADerivedKindSkipsOnlyThatFile) {
    DefinitionFolder folder;
    folder.Write("Spear.json", R"({"kind": "TestSpear", "sharpness": "very"})")
        .Resource("Stick.json", "");
    LogCapture capture(Logger::Process());
    // The one entry is Stick: the spear with the wrong field type is dropped whole.
    EXPECT_EQ(folder.registry().size(), 1u);
    EXPECT_TRUE(capture.ContainsFragment(LogLevel::Error, "Spear.json: field \"sharpness\""));
}
