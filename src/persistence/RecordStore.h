#pragma once
// The mapper between record structs and one SQLite file: opens the file (WAL journal,
// synchronous=FULL, so an acknowledged save survives a power cut at the price of one
// sync per transaction), creates or widens tables from their RecordTable, and runs
// inserts, insert-or-replace, parameterised selects, updates and deletes. Statements
// are prepared once and kept, so a save of a thousand rows prepares nothing.
//
// The typed operations throw SQLite::Exception; they are meant to run inside Guard or
// Transaction, which are the only exits from the database layer and turn every failure
// into an error line and a false result. Only this layer sees exceptions.
#include <cassert>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "persistence/RecordTable.h"
#include "persistence/SqlLiteral.h"
#include "platform/engine/Logger.h"

namespace kestrow {

class RecordStore {
  public:
    // Errors and skipped rows go to `log`, which outlives the store.
    explicit RecordStore(const Logger& log) : log_(log) {}
    ~RecordStore() { Close(); }
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Opens or creates the file; false (and an error line) when it cannot. A statement
    // that meets another program's lock retries for up to `busyTimeoutMs` before it fails.
    bool Open(const std::filesystem::path& file, int busyTimeoutMs = 0);
    void Close();
    bool isOpen() const { return db_ != nullptr; }
    // The reason of the last failure that was logged, for callers that report it on.
    const std::string& lastError() const { return lastError_; }
    // SQLite's primary result code of that failure (SQLITE_FULL, SQLITE_IOERR, ...), or
    // SQLITE_CANTOPEN when there was no open file.
    int lastErrorCode() const { return lastErrorCode_; }
    // A failure the file or the disk caused (full, an I/O error, locked, read-only, gone)
    // rather than the rows: the same write may well succeed later.
    static bool IsWriteFault(int code);
    bool inTransaction() const { return depth_ > 0; }

    // Runs `body`; a failure is logged as "Database: <label> failed: <reason>" and gives
    // false. Inside a transaction a failure dooms it, and later guarded steps of the same
    // transaction are skipped, so nothing after the fault is written either.
    bool Guard(std::string_view label, const std::function<void()>& body);
    // Runs `body` in one transaction: committed when every step succeeded, otherwise
    // rolled back with the error line "Database: <label> rolled back". Never left open.
    // Transactions do not nest: the group passes useTransaction = false to its members.
    bool Transaction(std::string_view label, const std::function<void()>& body);
    // One member of a group transaction (a player, a storage, a furnace): a failure is
    // logged as by Guard and undoes only this member's writes, so the group can keep the
    // others. Outside a transaction it is a Transaction of its own.
    bool Savepoint(std::string_view label, const std::function<void()>& body);
    // Makes the open transaction roll back at its end, without another error line; a
    // group whose every member failed has nothing worth committing.
    void Abandon() {
        if (inTransaction()) doomed_ = true;
    }

    // Why the open file cannot be written (read-only, locked by another program), or
    // empty when a write transaction can start. Writes nothing.
    std::string WriteProblem();
    // Copies what the WAL holds into the file without waiting for readers, so a copy of
    // the file alone holds every committed transaction. False (logged) on a failure.
    bool Checkpoint();
    // Writes a complete, self-contained copy of the open database (every row, with what
    // the WAL holds) to `file`, which must not exist. False (logged) on a failure.
    bool CopyTo(const std::filesystem::path& file);

    // Creates the table with its indexes when missing; adds the columns an older file lacks.
    template <class T>
    void CreateTable() {
        CreateTable(T::Table().name(), T::Table().CreateSql(), Definitions(T::Table()),
                    IndexSql(T::Table()));
    }

    template <class T>
    void Insert(const T& record) {
        Write(T::Table(), T::Table().InsertSql(), record);
    }
    // Replaces the row with the same primary key (SQLite deletes it and inserts anew).
    template <class T>
    void InsertOrReplace(const T& record) {
        Write(T::Table(), T::Table().ReplaceSql(), record);
    }

    // Every readable row of "SELECT <columns> FROM <table> <clause>"; a row with a value
    // of the wrong type is skipped with a warning naming the table and the column.
    template <class T, class... Args>
    std::vector<T> Query(SqlLiteral clause, const Args&... args) {
        const RecordTable<T>& table = T::Table();
        Prepared s = Prepare(table.SelectSql() + " " + std::string(clause.text()), args...);
        std::vector<T> rows;
        while (s->executeStep()) {
            T row{};
            if (ReadRow(table, *s, row)) rows.push_back(std::move(row));
        }
        return rows;
    }
    template <class T, class... Args>
    bool Exists(SqlLiteral clause, const Args&... args) {
        std::string sql = "SELECT 1 FROM " + Quoted<T>() + " " + std::string(clause.text());
        return Prepare(sql + " LIMIT 1", args...)->executeStep();
    }
    // "UPDATE <table> SET <assignments and clause>"; the number of rows changed.
    template <class T, class... Args>
    int Update(SqlLiteral assignments, const Args&... args) {
        std::string sql = "UPDATE " + Quoted<T>() + " SET " + std::string(assignments.text());
        return Prepare(sql, args...)->exec();
    }
    template <class T, class... Args>
    int Delete(SqlLiteral clause, const Args&... args) {
        std::string sql = "DELETE FROM " + Quoted<T>() + " " + std::string(clause.text());
        return Prepare(sql, args...)->exec();
    }

    // The open connection, for tests and benchmarks that look at the file directly.
    SQLite::Database* connection() const { return db_.get(); }

  private:
    // A cached statement handed out for one use; reset when the use ends, so no
    // statement stays busy across a commit or a rollback.
    class Prepared {
      public:
        explicit Prepared(SQLite::Statement& s) : s_(&s) {}
        ~Prepared() { s_->tryReset(); }
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        SQLite::Statement* operator->() const { return s_; }
        SQLite::Statement& operator*() const { return *s_; }

      private:
        SQLite::Statement* s_;
    };

    template <class... Args>
    Prepared Prepare(const std::string& sql, const Args&... args) {
        SQLite::Statement& s = Cached(sql);
        int index = 0;
        (BindParam(s, ++index, args), ...);
        return Prepared(s);
    }
    // Parameters bind like the columns they are compared with. Texts are copied: a
    // parameter may be a temporary that is gone before the statement steps.
    template <class A>
    static void BindParam(SQLite::Statement& s, int index, const A& value) {
        if constexpr (std::is_convertible_v<const A&, std::string_view>)
            s.bind(index, std::string(std::string_view(value)));
        else
            ColumnTraits<A>::Bind(s, index, value);
    }

    template <class T>
    void Write(const RecordTable<T>& table, const std::string& sql, const T& record) {
        SQLite::Statement& s = Cached(sql);
        Prepared use(s);
        for (size_t i = 0; i < table.columns().size(); ++i)
            table.columns()[i].bind(s, static_cast<int>(i) + 1, record);
        s.exec();
    }
    template <class T>
    bool ReadRow(const RecordTable<T>& table, SQLite::Statement& s, T& row) const {
        for (size_t i = 0; i < table.columns().size(); ++i) {
            const auto& column = table.columns()[i];
            if (const char* held = column.read(s.getColumn(static_cast<int>(i)), row)) {
                SkippedRow(table.name(), column.name, SqlTypeName(column.type), held);
                return false;
            }
        }
        return true;
    }
    template <class T>
    static std::vector<std::pair<std::string, std::string>> Definitions(const RecordTable<T>& t) {
        std::vector<std::pair<std::string, std::string>> columns;
        for (const auto& c : t.columns())
            columns.emplace_back(c.name, RecordTable<T>::ColumnDefinition(c, false));
        return columns;
    }
    template <class T>
    static std::vector<std::string> IndexSql(const RecordTable<T>& t) {
        std::vector<std::string> sql;
        for (const auto& index : t.indexes()) {
            std::string columns;
            for (const auto& c : index.columns)
                columns += (columns.empty() ? "" : ", ") + QuoteIdentifier(c);
            sql.push_back("CREATE INDEX IF NOT EXISTS " + QuoteIdentifier(index.name) + " ON " +
                          QuoteIdentifier(t.name()) + " (" + columns + ")");
        }
        return sql;
    }
    template <class T>
    static std::string Quoted() {
        return QuoteIdentifier(T::Table().name());
    }

    void CreateTable(const std::string& table, const std::string& createSql,
                     const std::vector<std::pair<std::string, std::string>>& columns,
                     const std::vector<std::string>& indexSql);
    std::vector<std::string> ExistingColumns(const std::string& table);
    SQLite::Statement& Cached(const std::string& sql);
    void SkippedRow(const std::string& table, const std::string& column, std::string_view type,
                    const char* held) const;
    void Rollback(std::string_view label);
    void Exec(const std::string& sql) { Prepare(sql)->exec(); }

    std::unique_ptr<SQLite::Database> db_;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
    const Logger& log_;
    std::string lastError_;
    int lastErrorCode_ = 0;
    int depth_ = 0;
    bool doomed_ = false;  // a step of the open transaction failed
};

}  // namespace kestrow
