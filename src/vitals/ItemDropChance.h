#pragma once
// One candidate drop of a dying body: the template of an item pick-up and the
// chance (0..1) that it is dropped.
#include <string>

#include "platform/engine/FieldParser.h"

namespace kestrow {

struct ItemDropChance {
    std::string drop;  // template name of the pick-up
    float probability = 0;
};

template <>
struct FieldParser<ItemDropChance> {
    // {"drop": "PickupWood", "probability": 0.5}; a probability outside 0..1
    // is refused, so a typo never turns into "always" or "never" unnoticed.
    static bool Parse(const nlohmann::json& j, ItemDropChance& out, std::string& error);
};

}  // namespace kestrow
