#pragma once
// Typed reads of optional fields of a definition file, on top of the engine's field
// parsers. A missing or null field keeps the default already in `out`; a field of the
// wrong type throws std::invalid_argument naming the field, which the definition loader
// reports together with the file. Throwing keeps every Load a flat list of reads.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/FieldParser.h"

namespace kestrow {

class JsonField {
  public:
    template <class T>
    static void Read(const nlohmann::json& object, std::string_view key, T& out) {
        const nlohmann::json* value = Find(object, key);
        if (!value) return;
        std::string error;
        if (!FieldParser<T>::Parse(*value, out, error)) Fail(key, error);
    }

    // Long texts such as tooltips: a string, or an array of lines joined with line breaks.
    static void ReadMultiLine(const nlohmann::json& object, std::string_view key, std::string& out);

  private:
    static const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);
    [[noreturn]] static void Fail(std::string_view key, std::string_view error);
};

}  // namespace kestrow
