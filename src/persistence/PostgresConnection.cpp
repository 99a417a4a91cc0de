/*
 * Carries SQL to a PostgreSQL server through libpqxx and turns the library's exceptions into
 * SqlError, marking whether a write may be retried and whether the connection is gone. Statements
 * run in a nontransaction, which sends no BEGIN of its own, so they join the transaction Begin
 * opened or commit singly. The inTransaction_ flag follows that transaction and is cleared as soon
 * as the connection is lost.
 */
#include "persistence/PostgresConnection.h"

#include <pqxx/connection>
#include <pqxx/except>
#include <pqxx/nontransaction>
#include <pqxx/prepared_statement>

#include "persistence/PostgresStatement.h"
#include "persistence/SqlError.h"

namespace kestrow {

namespace {

// The first line of libpq's message, without its "ERROR:" prefix: log lines stay lines.
std::string FirstLine(const char* what) {
    std::string text(what ? what : "");
    // "ERROR:  no such table" becomes "no such table": six characters go here, the spaces after
    // them next. A null or blank message ends up empty.
    if (text.rfind("ERROR:", 0) == 0) text.erase(0, 6);
    const size_t start = text.find_first_not_of(' ');
    text.erase(0, start == std::string::npos ? text.size() : start);
    if (const size_t end = text.find('\n'); end != std::string::npos) text.erase(end);
    return text;
}

// True for failures that lie with the server or the moment, not the rows: connection, resources,
// shutdown, system errors, rollbacks such as deadlocks, a lock not available, a read-only
// transaction. A constraint violation (23505) gives false.
bool IsWriteFault(const std::string& sqlstate) {
    if (sqlstate.size() != 5) return false;
    const std::string kind = sqlstate.substr(0, 2);
    return kind == "08" || kind == "53" || kind == "57" || kind == "58" || kind == "40" ||
           sqlstate == "55P03" || sqlstate == "25006";
}

}  // namespace

struct PostgresConnection::Link {
    explicit Link(const std::string& connection) : connection(connection) {}
    pqxx::connection connection;
};

// Both specific exceptions derive from pqxx::failure, so that handler must stay last. A lost
// session takes its open transaction with it, hence the flag is cleared before throwing.
template <class Body>
auto PostgresConnection::Translated(Body&& body) {
    try {
        return body();
    } catch (const pqxx::broken_connection& e) {
        inTransaction_ = false;
        throw SqlError(FirstLine(e.what()), true, true);
    } catch (const pqxx::sql_error& e) {
        const bool lost = !link_->connection.is_open();
        if (lost) inTransaction_ = false;
        throw SqlError(FirstLine(e.what()), IsWriteFault(e.sqlstate()), lost);
    } catch (const pqxx::failure& e) {
        const bool lost = !link_->connection.is_open();
        if (lost) inTransaction_ = false;
        // There is no SQLSTATE to judge by here, so only a closed connection makes it a write
        // fault.
        throw SqlError(FirstLine(e.what()), lost, lost);
    }
}

PostgresConnection::PostgresConnection(const std::string& connection) {
    try {
        link_ = std::make_unique<Link>(connection);
    } catch (const std::exception& e) {
        throw SqlError(FirstLine(e.what()), true, true);
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A session reopened silently by libpqxx would lack the setting below and any open
    // transaction; a loss must surface as an error instead.
    link_->connection.inhibit_reactivation(true);
#pragma GCC diagnostic pop
    // A ROLLBACK after a COMMIT that failed warns; the log says what happened already.
    Exec("SET client_min_messages = error");
}

PostgresConnection::~PostgresConnection() = default;

// Turns each ? outside quotes into $1, $2 and so on: "a = '?' AND b = ?" becomes "a = '?' AND b =
// $1". A doubled quote closes and reopens the text, so it needs no case of its own.
std::string PostgresConnection::Numbered(const std::string& sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    char quote = 0;
    int next = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += '$' + std::to_string(++next);
            continue;
        }
        out += c;
    }
    return out;
}

// libpqxx prepares the statement on the server at its first run.
std::unique_ptr<SqlStatement> PostgresConnection::Prepare(const std::string& sql) {
    // The counter keeps names unique within the session, where they share one namespace.
    std::string name = "k" + std::to_string(++prepared_);
    Translated([&] { link_->connection.prepare(name, Numbered(sql)); });
    return std::make_unique<PostgresStatement>(*this, std::move(name));
}

pqxx::result PostgresConnection::Execute(const std::string& name,
                                         const std::vector<const char*>& values) {
    return Translated([&] {
        pqxx::nontransaction work(link_->connection);
        // A null pointer among the values is sent as SQL NULL.
        return work.exec_prepared(name, pqxx::prepare::make_dynamic_params(values));
    });
}

void PostgresConnection::Exec(const std::string& sql) {
    Translated([&] {
        pqxx::nontransaction work(link_->connection);
        work.exec(sql);
    });
}

void PostgresConnection::Begin() {
    Exec("BEGIN");
    // Set only once BEGIN has succeeded, since Exec throws otherwise.
    inTransaction_ = true;
}

// Whatever the answer, the transaction is over. (A COMMIT of a transaction that an error
// aborted answers ROLLBACK instead of failing; the record store never commits one: the
// error dooms it first.)
void PostgresConnection::Commit() {
    // Cleared first because Exec may throw.
    inTransaction_ = false;
    Exec("COMMIT");
}

void PostgresConnection::Rollback() {
    inTransaction_ = false;
    Exec("ROLLBACK");
}

// Binds the parameter to $1 and returns the first column of each row; a NULL there reads as an
// empty string.
std::vector<std::string> PostgresConnection::Texts(const std::string& sql,
                                                   const std::string& parameter) {
    return Translated([&] {
        pqxx::nontransaction work(link_->connection);
        std::vector<std::string> texts;
        for (const auto& row : work.exec_params(sql, parameter))
            texts.emplace_back(row[0].c_str());
        return texts;
    });
}

bool PostgresConnection::TableExists(const std::string& table) {
    return !Texts(
                "SELECT tablename FROM pg_catalog.pg_tables WHERE schemaname = current_schema() "
                "AND tablename = $1",
                table)
                .empty();
}

std::vector<std::string> PostgresConnection::Columns(const std::string& table) {
    return Texts(
        "SELECT column_name FROM information_schema.columns WHERE table_schema = "
        "current_schema() AND table_name = $1",
        table);
}

// Asks the server itself, so a standby or a read-only default shows up before a write is tried.
std::string PostgresConnection::WriteProblem() {
    const std::vector<std::string> readOnly =
        Texts("SELECT current_setting($1)", "transaction_read_only");
    if (!readOnly.empty() && readOnly.front() == "on") return "the server takes no writes";
    return {};
}

void PostgresConnection::CopyTo(const std::filesystem::path&) {
    throw SqlError("a PostgreSQL store has no file to copy", false);
}

// Reports what libpq last noticed, without a round trip: a dropped link may show only after the
// next statement fails.
bool PostgresConnection::broken() const {
    return !link_->connection.is_open();
}

}  // namespace kestrow
