#pragma once
// The four declared column types of the file. Which C++ member type maps to which is
// fixed in ColumnTraits; the declared names are part of the file format.
#include <string>
#include <string_view>

namespace kestrow {

enum class ColumnType { Varchar, Integer, Float, Bigint };

constexpr std::string_view SqlTypeName(ColumnType type) {
    switch (type) {
        case ColumnType::Varchar:
            return "varchar";
        case ColumnType::Integer:
            return "integer";
        case ColumnType::Float:
            return "float";
        case ColumnType::Bigint:
            return "bigint";
    }
    return "varchar";
}

// Table, column and index names are our own constants; quoting keeps a name such as
// "character" from ever being read as a keyword.
inline std::string QuoteIdentifier(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

}  // namespace kestrow
