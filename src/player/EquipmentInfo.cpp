/*
 * Reads one equipment slot from template JSON. Its three keys are optional and parsed in turn into
 * a temporary, so a failure at any of them leaves the caller's slot as it was.
 */
#include "player/EquipmentInfo.h"

namespace kestrow {

namespace {

template <class T>
bool ParseKey(const nlohmann::json& j, const char* key, T& out, std::string& error) {
    if (!j.contains(key) || j[key].is_null()) return true;
    if (FieldParser<T>::Parse(j[key], out, error)) return true;
    // Nested failures read as a path, outermost key first.
    error = std::string(key) + ": " + error;
    return false;
}

}  // namespace

bool FieldParser<EquipmentInfo>::Parse(const nlohmann::json& j, EquipmentInfo& out,
                                       std::string& error) {
    if (!j.is_object()) return (error = "expected an object with \"requiredCategory\"", false);
    EquipmentInfo parsed;
    if (!ParseKey(j, "requiredCategory", parsed.requiredCategory, error) ||
        !ParseKey(j, "location", parsed.location, error) ||
        !ParseKey(j, "defaultItem", parsed.defaultItem, error))
        return false;
    out = std::move(parsed);
    return true;
}

}  // namespace kestrow
