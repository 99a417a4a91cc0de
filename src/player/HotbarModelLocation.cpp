/*
 * Reads one body location from template JSON: location is required, requiredCategory may be left
 * out and is then empty. The result is assigned only after both checks pass.
 */
#include "player/HotbarModelLocation.h"

namespace kestrow {

bool FieldParser<HotbarModelLocation>::Parse(const nlohmann::json& j, HotbarModelLocation& out,
                                             std::string& error) {
    if (!j.is_object() || !j.contains("location") || !j["location"].is_string())
        return (error = "expected an object with a \"location\" text", false);
    HotbarModelLocation parsed;
    if (j.contains("requiredCategory")) {
        // A key that is present must hold a text; an explicit null is refused too.
        if (!j["requiredCategory"].is_string())
            return (error = "requiredCategory: expected a text", false);
        parsed.requiredCategory = j["requiredCategory"].get<std::string>();
    }
    parsed.location = j["location"].get<std::string>();
    out = std::move(parsed);
    return true;
}

}  // namespace kestrow
