/*
 * Checks how one item-and-amount entry is parsed from JSON. Good entries resolve the item name to
 * its definition, while bad ones give no value and log one error that starts with the source
 * passed in, so a content author can find the file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DefinitionFolder.h"
#include "items/ScriptableItemAndAmount.h"
#include "platform/engine/LogCapture.h"

using namespace kestrow;

TEST(ScriptableItemAndAmount, ParsesByNameAndReportsBadEntriesWithTheirSource) {
    DefinitionFolder folder;
    folder.Resource("Wood.json", R"("maxStack": 50, "maxDurability": 0)");
    const ScriptableItem* wood = folder.registry().FindByName("Wood");

    auto three = ScriptableItemAndAmount::Parse(
        nlohmann::json::parse(R"({"item": "Wood", "amount": 3})"), "recipes/Fire.json");
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(*three, (ScriptableItemAndAmount{wood, 3}));
    auto one = ScriptableItemAndAmount::Parse(nlohmann::json::parse(R"({"item": "Wood"})"),
                                              "recipes/Fire.json");
    ASSERT_TRUE(one.has_value());
    // A missing amount counts as 1.
    EXPECT_EQ(one->amount, 1);

    struct Case {
        const char* json;
        const char* reason;
    };
    // Names are case-sensitive, so "wood" is unknown although "Wood" exists. A number written as a
    // string is refused, not converted.
    const Case cases[] = {
        {R"({"item": "Gold", "amount": 3})", "no known ScriptableItem: Gold"},
        {R"({"item": "wood"})", "no known ScriptableItem: wood"},
        {R"({"amount": 3})", "\"item\""},
        {R"({"item": 5})", "\"item\""},
        {R"({"item": "Wood", "amount": "3"})", "\"amount\""},
        {R"("Wood")", "must be an object"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count below at one error.
        LogCapture capture(Logger::Process());
        EXPECT_FALSE(
            ScriptableItemAndAmount::Parse(nlohmann::json::parse(c.json), "recipes/Fire.json"))
            << c.json;
        auto errors = capture.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.json;
        // A result of 0 means the message begins with the source.
        EXPECT_EQ(errors[0].rfind("recipes/Fire.json: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}
