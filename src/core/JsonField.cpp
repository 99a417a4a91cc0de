/*
 * Looks up optional fields and turns parse errors into exceptions that name the field.
 */
#include "core/JsonField.h"

#include <stdexcept>
#include <vector>

namespace kestrow {

const nlohmann::json* JsonField::Find(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    // Points into the caller's document, so it is valid only while that lives unchanged.
    return &*it;
}

void JsonField::Fail(std::string_view key, std::string_view error) {
    throw std::invalid_argument("field \"" + std::string(key) + "\": " + std::string(error));
}

void JsonField::ReadMultiLine(const nlohmann::json& object, std::string_view key,
                              std::string& out) {
    const nlohmann::json* value = Find(object, key);
    // Read deals with a missing field, a plain string and a wrong type.
    if (!value || !value->is_array()) return Read(object, key, out);
    std::vector<std::string> lines;
    Read(object, key, lines);
    std::string text;
    // The lines "a" and "b" become "a\nb"; an empty array replaces the default with an empty text.
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\n" : "") + lines[i];
    out = std::move(text);
}

}  // namespace kestrow
