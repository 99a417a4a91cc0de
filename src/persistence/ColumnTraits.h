#pragma once
// How one member type of a record is declared, bound and read back. Reading is strict
// about what the file holds: SQLite keeps any value in any column, so a row that an
// operator edited by hand (text where a number belongs) is reported instead of being
// read as zero. NULL reads as the type's zero, which is what a column added to an
// older file holds for its existing rows.
#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <string>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include "persistence/ColumnType.h"
#include "persistence/DateTime.h"

namespace kestrow {

// What a column holds, for the warning about a row that cannot be read.
inline const char* StoredTypeName(const SQLite::Column& column) {
    switch (column.getType()) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a float";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "null";
    }
}

template <class V>
struct ColumnTraits;

template <>
struct ColumnTraits<std::string> {
    static constexpr ColumnType type = ColumnType::Varchar;
    // The record outlives the statement's step, so the text need not be copied.
    static void Bind(SQLite::Statement& s, int index, const std::string& v) {
        s.bindNoCopy(index, v);
    }
    // nullptr when the value was read; otherwise what the column held instead.
    static const char* Read(const SQLite::Column& c, std::string& v) {
        if (c.isNull()) return (v.clear(), nullptr);
        if (c.getType() != SQLITE_TEXT) return StoredTypeName(c);
        v = c.getString();
        return nullptr;
    }
};

template <>
struct ColumnTraits<int32_t> {
    static constexpr ColumnType type = ColumnType::Integer;
    static void Bind(SQLite::Statement& s, int index, int32_t v) { s.bind(index, v); }
    static const char* Read(const SQLite::Column& c, int32_t& v) {
        if (c.isNull()) return (v = 0, nullptr);
        if (c.getType() != SQLITE_INTEGER) return StoredTypeName(c);
        int64_t wide = c.getInt64();
        if (wide < std::numeric_limits<int32_t>::min() ||
            wide > std::numeric_limits<int32_t>::max())
            return "an integer beyond 32 bits";
        v = static_cast<int32_t>(wide);
        return nullptr;
    }
};

template <>
struct ColumnTraits<bool> {
    static constexpr ColumnType type = ColumnType::Integer;
    static void Bind(SQLite::Statement& s, int index, bool v) { s.bind(index, v ? 1 : 0); }
    static const char* Read(const SQLite::Column& c, bool& v) {
        if (c.isNull()) return (v = false, nullptr);
        if (c.getType() != SQLITE_INTEGER) return StoredTypeName(c);
        v = c.getInt64() != 0;
        return nullptr;
    }
};

template <>
struct ColumnTraits<float> {
    static constexpr ColumnType type = ColumnType::Float;
    static void Bind(SQLite::Statement& s, int index, float v) {
        s.bind(index, static_cast<double>(v));
    }
    static const char* Read(const SQLite::Column& c, float& v) {
        if (c.isNull()) return (v = 0, nullptr);
        if (c.getType() != SQLITE_FLOAT && c.getType() != SQLITE_INTEGER) return StoredTypeName(c);
        v = static_cast<float>(c.getDouble());
        return nullptr;
    }
};

template <>
struct ColumnTraits<DateTime> {
    static constexpr ColumnType type = ColumnType::Bigint;
    static void Bind(SQLite::Statement& s, int index, DateTime v) {
        s.bind(index, static_cast<int64_t>(v.ticks));
    }
    static const char* Read(const SQLite::Column& c, DateTime& v) {
        if (c.isNull()) return (v = DateTime{}, nullptr);
        if (c.getType() != SQLITE_INTEGER) return StoredTypeName(c);
        v = DateTime{c.getInt64()};
        return nullptr;
    }
};

}  // namespace kestrow
