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
// RecordStore turns the description into statements; nothing else writes SQL for
// these tables, so the file format lives in one place per table.
#include <cassert>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/ColumnTraits.h"

namespace kestrow {

template <class T>
class RecordTable {
  public:
    struct Column {
        std::string name;
        ColumnType type;
        bool primaryKey = false;
        bool noCase = false;
        std::function<void(SQLite::Statement&, int, const T&)> bind;
        // nullptr when read; otherwise what the column held instead of its type.
        std::function<const char*(const SQLite::Column&, T&)> read;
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
        columns_.push_back(Column{std::move(column), ColumnTraits<V>::type, false, false,
                                  [member](SQLite::Statement& s, int i, const T& r) {
                                      ColumnTraits<V>::Bind(s, i, r.*member);
                                  },
                                  [member](const SQLite::Column& c, T& r) {
                                      return ColumnTraits<V>::Read(c, r.*member);
                                  }});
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
    const std::string& CreateSql() const {
        return Cached(create_, [this] { return BuildCreate(); });
    }
    const std::string& InsertSql() const {
        return Cached(insert_, [this] { return BuildInsert("INSERT"); });
    }
    const std::string& ReplaceSql() const {
        return Cached(replace_, [this] { return BuildInsert("INSERT OR REPLACE"); });
    }
    // "SELECT <every column> FROM <table>", to be followed by a clause.
    const std::string& SelectSql() const {
        return Cached(select_, [this] { return BuildSelect(); });
    }

    // The definition for CREATE TABLE, or for ALTER TABLE ADD COLUMN, which cannot add a
    // key to an existing table.
    static std::string ColumnDefinition(const Column& c, bool withKey) {
        std::string sql = QuoteIdentifier(c.name) + " " + std::string(SqlTypeName(c.type));
        if (withKey && c.primaryKey) sql += " primary key not null";
        if (c.noCase) sql += " collate nocase";
        return sql;
    }

  private:
    template <class Build>
    static const std::string& Cached(std::string& slot, Build build) {
        if (slot.empty()) slot = build();
        return slot;
    }
    std::string BuildCreate() const {
        std::string sql = "CREATE TABLE " + QuoteIdentifier(name_) + " (";
        for (size_t i = 0; i < columns_.size(); ++i)
            sql += (i ? ", " : "") + ColumnDefinition(columns_[i], true);
        return sql + ")";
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
    mutable std::string create_, insert_, replace_, select_;
};

}  // namespace kestrow
