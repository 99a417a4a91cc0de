#pragma once
// A definition and a count: default items of a class, ingredients of a recipe. Written in
// templates as {"item": "Wood", "amount": 3}; "amount" defaults to 1.
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/FieldParser.h"

namespace kestrow {

class ItemRegistry;
class ScriptableItem;

struct ScriptableItemAndAmount {
    const ScriptableItem* item = nullptr;
    int32_t amount = 1;

    bool operator==(const ScriptableItemAndAmount&) const = default;

    // Resolves the item's name through the registry. A malformed entry or an unknown name
    // logs an error naming `source` (the file being loaded) and gives nullopt. Must not be
    // called from an item definition's Load: the registry is still being built then.
    static std::optional<ScriptableItemAndAmount> Parse(const nlohmann::json& json,
                                                        std::string_view source);
    static std::optional<ScriptableItemAndAmount> Parse(const nlohmann::json& json,
                                                        std::string_view source,
                                                        const ItemRegistry& registry);
};

// Object templates name default items the same way ("defaultItems" of the player's
// containers), resolved through the content registry.
template <>
struct FieldParser<ScriptableItemAndAmount> {
    static bool Parse(const nlohmann::json& j, ScriptableItemAndAmount& out, std::string& error);
};

}  // namespace kestrow
