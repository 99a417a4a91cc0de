#pragma once
// The description of one table: which member of the record struct is which column,
// in the order the file declares them, with its keys and indexes. Each record type
// describes itself once, in its own source file:
//
//   const RecordTable<characters>& characters::Table() {
//       static const auto table = RecordTable<characters>("characters")
//           .Add("name", &characters::name).PrimaryKey().NoCase()
//           .Add("account", &characters::account)
//           ...
//           .Index("characters_account", {"account"});
//       return table;
//   }
//
// RecordStore turns the description into statements for its store's dialect; nothing
// else writes SQL for these tables, so the format lives in one place per table. The two
// dialects differ only here: a key that ignores case is SQLite's "nocase" collation and
// PostgreSQL's "kestrow_nocase" (a nondeterministic ICU collation that the store makes
// first), and replacing a row is SQLite's INSERT OR REPLACE and PostgreSQL's INSERT ...
// ON CONFLICT (key) DO UPDATE of every column. Parameters are "?" in both; the
// PostgreSQL connection numbers them.
#include <cassert>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/ColumnTraits.h"
#include "persistence/SqlDialect.h"

namespace kestrow {

template <class T>
class RecordTable {
  public:
    struct Column {
        std::string name;
        ColumnType type;
        bool primaryKey = false;
        bool noCase = false;
        std::function<void(SqlStatement&, int, const T&)> bind;
        // nullptr when read; otherwise what the column held instead of its type.
        std::function<const char*(const SqlValue&, T&)> read;
    };
    struct IndexDefinition {
        std::string name;
        std::vector<std::string> columns;
    };

    explicit RecordTable(std::string name) : name_(std::move(name)) {}

    // A member of T or of a record T inherits its columns from.
    template <class V, class B>
    RecordTable& Add(std::string column, V B::*member) {
        static_assert(std::is_base_of_v<B, T>, "the member belongs to another record");
        columns_.push_back(Column{
            std::move(column), ColumnTraits<V>::type, false, false,
            [member](SqlStatement& s, int i, const T& r) {
                ColumnTraits<V>::Bind(s, i, r.*member);
            },
            [member](const SqlValue& c, T& r) { return ColumnTraits<V>::Read(c, r.*member); }});
        return *this;
    }
    // Marks the column added last.
    RecordTable& PrimaryKey() {
        assert(!columns_.empty() && "call Add before PrimaryKey");
        columns_.back().primaryKey = true;
        return *this;
    }
    // ASCII letters of the column added last compare without case (keys and WHERE).
    RecordTable& NoCase() {
        assert(!columns_.empty() && "call Add before NoCase");
        columns_.back().noCase = true;
        return *this;
    }
    RecordTable& Index(std::string name, std::vector<std::string> columns) {
        indexes_.push_back({std::move(name), std::move(columns)});
        return *this;
    }

    const std::string& name() const { return name_; }
    const std::vector<Column>& columns() const { return columns_; }
    const std::vector<IndexDefinition>& indexes() const { return indexes_; }

    // The statements, built on first use; tables are described once and never change.
    const std::string& CreateSql(SqlDialect d) const {
        return Cached(create_[Slot(d)], [this, d] { return BuildCreate(d); });
    }
    const std::string& InsertSql() const {
        return Cached(insert_, [this] { return BuildInsert("INSERT"); });
    }
    // Writes the row, replacing the one with the same primary key.
    const std::string& ReplaceSql(SqlDialect d) const {
        return Cached(replace_[Slot(d)], [this, d] { return BuildReplace(d); });
    }
    // "SELECT <every column> FROM <table>", to be followed by a clause.
    const std::string& SelectSql() const {
        return Cached(select_, [this] { return BuildSelect(); });
    }

    // The definition for CREATE TABLE, or for ALTER TABLE ADD COLUMN, which cannot add a
    // key to an existing table.
    static std::string ColumnDefinition(const Column& c, bool withKey, SqlDialect d) {
        std::string sql = QuoteIdentifier(c.name) + " " + std::string(SqlTypeName(c.type));
        if (c.noCase && d == SqlDialect::Postgres) sql += " collate kestrow_nocase";
        if (withKey && c.primaryKey) sql += " primary key not null";
        if (c.noCase && d == SqlDialect::Sqlite) sql += " collate nocase";
        return sql;
    }

  private:
    template <class Build>
    static const std::string& Cached(std::string& slot, Build build) {
        if (slot.empty()) slot = build();
        return slot;
    }
    static size_t Slot(SqlDialect d) { return d == SqlDialect::Sqlite ? 0 : 1; }
    std::string BuildCreate(SqlDialect d) const {
        std::string sql = "CREATE TABLE " + QuoteIdentifier(name_) + " (";
        for (size_t i = 0; i < columns_.size(); ++i)
            sql += (i ? ", " : "") + ColumnDefinition(columns_[i], true, d);
        return sql + ")";
    }
    std::string BuildReplace(SqlDialect d) const {
        if (d == SqlDialect::Sqlite) return BuildInsert("INSERT OR REPLACE");
        std::string keys, updates;
        for (const Column& c : columns_) {
            const std::string name = QuoteIdentifier(c.name);
            if (c.primaryKey) keys += (keys.empty() ? "" : ", ") + name;
            updates += (updates.empty() ? "" : ", ") + name + " = EXCLUDED." + name;
        }
        assert(!keys.empty() && "a replaced row needs a primary key");
        return BuildInsert("INSERT") + " ON CONFLICT (" + keys + ") DO UPDATE SET " + updates;
    }
    std::string BuildInsert(const char* verb) const {
        std::string names, marks;
        for (size_t i = 0; i < columns_.size(); ++i) {
            names += (i ? ", " : "") + QuoteIdentifier(columns_[i].name);
            marks += i ? ", ?" : "?";
        }
        return std::string(verb) + " INTO " + QuoteIdentifier(name_) + " (" + names + ") VALUES (" +
               marks + ")";
    }
    std::string BuildSelect() const {
        std::string sql = "SELECT ";
        for (size_t i = 0; i < columns_.size(); ++i)
            sql += (i ? ", " : "") + QuoteIdentifier(columns_[i].name);
        return sql + " FROM " + QuoteIdentifier(name_);
    }

    std::string name_;
    std::vector<Column> columns_;
    std::vector<IndexDefinition> indexes_;
    mutable std::string create_[2], replace_[2], insert_, select_;
};

}  // namespace kestrow
