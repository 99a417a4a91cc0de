/*
 * Turns a JSON entry into a definition pointer and a count. The overload without a registry and
 * the FieldParser both end in the Parse that takes one, which logs the reason for a failure and
 * returns nullopt.
 */
#include "items/ScriptableItemAndAmount.h"

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "core/JsonField.h"
#include "items/ItemRegistry.h"
#include "platform/engine/Logger.h"

namespace kestrow {

std::optional<ScriptableItemAndAmount> ScriptableItemAndAmount::Parse(const nlohmann::json& json,
                                                                      std::string_view source) {
    return Parse(json, source, ScriptableItem::dict());
}

std::optional<ScriptableItemAndAmount> ScriptableItemAndAmount::Parse(
    const nlohmann::json& json, std::string_view source, const ItemRegistry& registry) {
    auto fail = [source](const std::string& reason) {
        Logger::Process().Error(std::string(source) + ": item and amount " + reason);
        return std::nullopt;
    };
    if (!json.is_object())
        return fail("must be an object like {\"item\": \"Wood\", \"amount\": 3}");
    std::string name;
    ScriptableItemAndAmount result;
    // A std::exception thrown while reading a field ends as a logged failure, so one bad entry
    // does not throw out into the caller's loading.
    try {
        JsonField::Read(json, "item", name);
        JsonField::Read(json, "amount", result.amount);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // A missing name and an empty one look the same here and fail alike.
    if (name.empty()) return fail("needs the field \"item\" with a definition's name");
    result.item = registry.FindByName(name);
    if (!result.item) return fail("names no known ScriptableItem: " + name);
    return result;
}

bool FieldParser<ScriptableItemAndAmount>::Parse(const nlohmann::json& j,
                                                 ScriptableItemAndAmount& out, std::string& error) {
    // The detailed reason is logged inside this call; error carries only the general form, and out
    // keeps its old value on failure.
    auto parsed = ScriptableItemAndAmount::Parse(j, "object template");
    if (!parsed) return (error = "expected {\"item\": name, \"amount\": n} of a known item", false);
    out = *parsed;
    return true;
}

}  // namespace kestrow
