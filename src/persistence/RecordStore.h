#pragma once
// The mapper between record structs and one store, SQLite's file or a PostgreSQL server
// (SqlConnection): creates or widens tables from their RecordTable, and runs inserts,
// insert-or-replace, parameterised selects, updates and deletes in the store's dialect.
// Statements are prepared once and kept, so a save of a thousand rows prepares nothing.
//
// The typed operations throw SqlError; they are meant to run inside Guard or
// Transaction, which are the only exits from the database layer and turn every failure
// into an error line and a false result. Only this layer sees exceptions.
//
// A server's connection can break (the server restarted, the network went): the failure
// counts as a write fault, so a queued save is kept and retried, and the next Guard or
// Transaction opens the connection anew first (with the same address), logging
// "Database: reconnected to <address>". A transaction cut off by the break is gone on the
// server's side, so nothing of it was kept; its retry writes every row again.
#include <cassert>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "persistence/RecordTable.h"
#include "persistence/SqlConnection.h"
#include "persistence/SqlLiteral.h"
#include "platform/engine/Logger.h"

namespace SQLite {
class Database;
}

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
    // Connects to a PostgreSQL server by its libpq connection string (a URL); `shown` is
    // the address as the log may show it, without its password.
    bool OpenServer(const std::string& connection, const std::string& shown);
    void Close();
    bool isOpen() const { return db_ != nullptr; }
    SqlDialect dialect() const { return dialect_; }
    // The reason of the last failure that was logged, for callers that report it on.
    const std::string& lastError() const { return lastError_; }
    // Whether that failure was the store's or its disk's (full, an I/O error, locked,
    // read-only, gone, the server unreachable) rather than the rows': the same write may
    // well succeed later. Also true when there was no open store.
    bool lastErrorWasWriteFault() const { return lastWriteFault_; }
    // Whether it was a server connection that broke: a read may simply run again.
    bool lastErrorLostConnection() const { return lastLost_; }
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

    // What the tables need before they are made, inside the Connect transaction: on a
    // server, a lock that keeps two game servers from making the schema at once, and the
    // collation of the names that ignore case.
    void PrepareSchema();
    // Creates the table with its indexes when missing; adds the columns an older file lacks.
    template <class T>
    void CreateTable() {
        CreateTable(T::Table().name(), T::Table().CreateSql(dialect_), Definitions(T::Table()),
                    IndexSql(T::Table()));
    }

    template <class T>
    void Insert(const T& record) {
        Write(T::Table(), T::Table().InsertSql(), record);
    }
    // Replaces the row with the same primary key.
    template <class T>
    void InsertOrReplace(const T& record) {
        Write(T::Table(), T::Table().ReplaceSql(dialect_), record);
    }

    // Every readable row of "SELECT <columns> FROM <table> <clause>"; a row with a value
    // of the wrong type is skipped with a warning naming the table and the column.
    template <class T, class... Args>
    std::vector<T> Query(SqlLiteral clause, const Args&... args) {
        const RecordTable<T>& table = T::Table();
        Prepared s = Prepare(table.SelectSql() + " " + std::string(clause.text()), args...);
        std::vector<T> rows;
        while (s->Step()) {
            T row{};
            if (ReadRow(table, *s, row)) rows.push_back(std::move(row));
        }
        return rows;
    }
    template <class T, class... Args>
    bool Exists(SqlLiteral clause, const Args&... args) {
        std::string sql = "SELECT 1 FROM " + Quoted<T>() + " " + std::string(clause.text());
        return Prepare(sql + " LIMIT 1", args...)->Step();
    }
    // "UPDATE <table> SET <assignments and clause>"; the number of rows changed.
    template <class T, class... Args>
    int Update(SqlLiteral assignments, const Args&... args) {
        std::string sql = "UPDATE " + Quoted<T>() + " SET " + std::string(assignments.text());
        return Prepare(sql, args...)->Exec();
    }
    template <class T, class... Args>
    int Delete(SqlLiteral clause, const Args&... args) {
        std::string sql = "DELETE FROM " + Quoted<T>() + " " + std::string(clause.text());
        return Prepare(sql, args...)->Exec();
    }
    // Runs a statement of our own text, parameters bound, and returns the first column of
    // its first row as an integer (0 without a row): for tests and tools.
    template <class... Args>
    int64_t Scalar(const std::string& sql, const Args&... args) {
        Prepared s = Prepare(sql, args...);
        return s->Step() ? s->Column(0).integer : 0;
    }

    // The open connection, for tests and benchmarks that look at the store directly.
    SqlConnection* link() const { return db_.get(); }
    // SQLite's own connection to the file, or nullptr on another store.
    SQLite::Database* connection() const;

  private:
    // A cached statement handed out for one use; reset when the use ends, so no
    // statement stays busy across a commit or a rollback.
    class Prepared {
      public:
        explicit Prepared(SqlStatement& s) : s_(&s) {}
        ~Prepared() { s_->Reset(); }
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        SqlStatement* operator->() const { return s_; }
        SqlStatement& operator*() const { return *s_; }

      private:
        SqlStatement* s_;
    };

    template <class... Args>
    Prepared Prepare(const std::string& sql, const Args&... args) {
        SqlStatement& s = Cached(sql);
        int index = 0;
        (BindParam(s, ++index, args), ...);
        return Prepared(s);
    }
    // Parameters bind like the columns they are compared with. Texts are copied: a
    // parameter may be a temporary that is gone before the statement steps.
    template <class A>
    static void BindParam(SqlStatement& s, int index, const A& value) {
        if constexpr (std::is_convertible_v<const A&, std::string_view>)
            s.BindText(index, std::string_view(value), true);
        else
            ColumnTraits<A>::Bind(s, index, value);
    }

    template <class T>
    void Write(const RecordTable<T>& table, const std::string& sql, const T& record) {
        SqlStatement& s = Cached(sql);
        Prepared use(s);
        for (size_t i = 0; i < table.columns().size(); ++i)
            table.columns()[i].bind(s, static_cast<int>(i) + 1, record);
        s.Exec();
    }
    template <class T>
    bool ReadRow(const RecordTable<T>& table, SqlStatement& s, T& row) const {
        for (size_t i = 0; i < table.columns().size(); ++i) {
            const auto& column = table.columns()[i];
            if (const char* held = column.read(s.Column(static_cast<int>(i)), row)) {
                SkippedRow(table.name(), column.name, SqlTypeName(column.type), held);
                return false;
            }
        }
        return true;
    }
    template <class T>
    std::vector<std::pair<std::string, std::string>> Definitions(const RecordTable<T>& t) const {
        std::vector<std::pair<std::string, std::string>> columns;
        for (const auto& c : t.columns())
            columns.emplace_back(c.name, RecordTable<T>::ColumnDefinition(c, false, dialect_));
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
    SqlStatement& Cached(const std::string& sql);
    bool Adopt(std::function<std::unique_ptr<SqlConnection>()> open, std::string_view what);
    // Opens a broken server connection anew; false (logged) when it cannot yet.
    bool Reconnect(std::string& reason);
    bool Usable(std::string& reason);
    void SkippedRow(const std::string& table, const std::string& column, std::string_view type,
                    const char* held) const;
    void Rollback(std::string_view label);
    void Exec(const std::string& sql) { db_->Exec(sql); }

    std::unique_ptr<SqlConnection> db_;
    std::function<std::unique_ptr<SqlConnection>()> open_;  // how db_ was opened
    std::string shown_;                                     // the store as the log names it
    SqlDialect dialect_ = SqlDialect::Sqlite;
    std::unordered_map<std::string, std::unique_ptr<SqlStatement>> statements_;
    const Logger& log_;
    std::string lastError_;
    bool lastWriteFault_ = false;
    bool lastLost_ = false;
    int depth_ = 0;
    bool doomed_ = false;  // a step of the open transaction failed
};

}  // namespace kestrow
