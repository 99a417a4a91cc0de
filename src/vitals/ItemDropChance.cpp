/*
 * Turns one JSON entry into a drop chance, or refuses it with an error text.
 */
#include "vitals/ItemDropChance.h"

namespace kestrow {

bool FieldParser<ItemDropChance>::Parse(const nlohmann::json& j, ItemDropChance& out,
                                        std::string& error) {
    // The order matters: contains must come before indexing, because a const JSON object must not
    // be indexed with a missing key.
    if (!j.is_object() || !j.contains("drop") || !j["drop"].is_string() ||
        j["drop"].get<std::string>().empty())
        return (error = "a drop chance needs a \"drop\" template name", false);
    const nlohmann::json probability = j.value("probability", nlohmann::json(0));
    // The comparisons are negated so that NaN is refused too.
    if (!probability.is_number() || !(probability.get<float>() >= 0) ||
        !(probability.get<float>() <= 1))
        return (error = "a drop chance's \"probability\" must be a number in 0..1", false);
    // Written only after both checks, so a refused entry leaves out untouched.
    out.drop = j["drop"].get<std::string>();
    out.probability = probability.get<float>();
    return true;
}

}  // namespace kestrow
