#pragma once
// One column of a result row as the store holds it, whatever the store: the record
// mapper's readers check its kind before they take the value, so a hand-edited row
// (text where a number belongs) is reported instead of being read as zero.
#include <cstdint>
#include <string_view>

namespace kestrow {

struct SqlValue {
    enum class Kind { Null, Integer, Float, Text, Blob };
    Kind kind = Kind::Null;
    int64_t integer = 0;
    double real = 0;
    std::string_view text;  // valid until the statement steps again

    bool isNull() const { return kind == Kind::Null; }
};

// What a column holds, for the warning about a row that cannot be read.
inline const char* StoredTypeName(const SqlValue& value) {
    switch (value.kind) {
        case SqlValue::Kind::Integer:
            return "an integer";
        case SqlValue::Kind::Float:
            return "a float";
        case SqlValue::Kind::Text:
            return "text";
        case SqlValue::Kind::Blob:
            return "a blob";
        case SqlValue::Kind::Null:
            break;
    }
    return "null";
}

}  // namespace kestrow
