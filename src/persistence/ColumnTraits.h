#pragma once
// How one member type of a record is declared, bound and read back, on either store.
// Reading is strict about what the store holds: SQLite keeps any value in any column,
// so a row that an operator edited by hand (text where a number belongs) is reported
// instead of being read as zero. NULL reads as the type's zero, which is what a column
// added to an older file holds for its existing rows.
#include <cstdint>
#include <limits>
#include <string>

#include "persistence/ColumnType.h"
#include "persistence/DateTime.h"
#include "persistence/SqlStatement.h"
#include "persistence/SqlValue.h"

namespace kestrow {

template <class V>
struct ColumnTraits;

template <>
struct ColumnTraits<std::string> {
    static constexpr ColumnType type = ColumnType::Varchar;
    // The record outlives the statement's run, so the text need not be copied.
    static void Bind(SqlStatement& s, int index, const std::string& v) {
        s.BindText(index, v, false);
    }
    // nullptr when the value was read; otherwise what the column held instead.
    static const char* Read(const SqlValue& c, std::string& v) {
        if (c.isNull()) return (v.clear(), nullptr);
        if (c.kind != SqlValue::Kind::Text) return StoredTypeName(c);
        v.assign(c.text);
        return nullptr;
    }
};

template <>
struct ColumnTraits<int32_t> {
    static constexpr ColumnType type = ColumnType::Integer;
    static void Bind(SqlStatement& s, int index, int32_t v) { s.BindInteger(index, v); }
    static const char* Read(const SqlValue& c, int32_t& v) {
        if (c.isNull()) return (v = 0, nullptr);
        if (c.kind != SqlValue::Kind::Integer) return StoredTypeName(c);
        if (c.integer < std::numeric_limits<int32_t>::min() ||
            c.integer > std::numeric_limits<int32_t>::max())
            return "an integer beyond 32 bits";
        v = static_cast<int32_t>(c.integer);
        return nullptr;
    }
};

template <>
struct ColumnTraits<bool> {
    static constexpr ColumnType type = ColumnType::Integer;
    static void Bind(SqlStatement& s, int index, bool v) { s.BindInteger(index, v ? 1 : 0); }
    static const char* Read(const SqlValue& c, bool& v) {
        if (c.isNull()) return (v = false, nullptr);
        if (c.kind != SqlValue::Kind::Integer) return StoredTypeName(c);
        v = c.integer != 0;
        return nullptr;
    }
};

template <>
struct ColumnTraits<float> {
    static constexpr ColumnType type = ColumnType::Float;
    static void Bind(SqlStatement& s, int index, float v) {
        s.BindFloat(index, static_cast<double>(v));
    }
    static const char* Read(const SqlValue& c, float& v) {
        if (c.isNull()) return (v = 0, nullptr);
        if (c.kind == SqlValue::Kind::Float)
            v = static_cast<float>(c.real);
        else if (c.kind == SqlValue::Kind::Integer)
            v = static_cast<float>(c.integer);
        else
            return StoredTypeName(c);
        return nullptr;
    }
};

template <>
struct ColumnTraits<DateTime> {
    static constexpr ColumnType type = ColumnType::Bigint;
    static void Bind(SqlStatement& s, int index, DateTime v) {
        s.BindInteger(index, static_cast<int64_t>(v.ticks));
    }
    static const char* Read(const SqlValue& c, DateTime& v) {
        if (c.isNull()) return (v = DateTime{}, nullptr);
        if (c.kind != SqlValue::Kind::Integer) return StoredTypeName(c);
        v = DateTime{c.integer};
        return nullptr;
    }
};

}  // namespace kestrow
