#pragma once
// The stores the persistence and lobby suites run against: the SQLite file, and the
// PostgreSQL server that ./test.sh starts for the run (KESTROW_TEST_POSTGRES holds its
// URL). On the server each test works in a schema of its own, dropped at its end, so
// tests in parallel processes never see each other's rows. Without a server (the
// variable unset, or nothing answering at it) the PostgreSQL cases are skipped, never
// passed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "persistence/DatabaseUrl.h"
#include "persistence/PostgresConnection.h"
#include "persistence/SqlError.h"

namespace kestrow {

enum class StoreKind { Sqlite, Postgres };

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "SQLite" : "PostgreSQL";
}

inline auto EveryStore() {
    return ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres);
}

// A schema of its own on the test server, for one test.
class TestSchema {
  public:
    TestSchema() = default;
    ~TestSchema() {
        if (name_.empty()) return;
        try {
            PostgresConnection(Server()).Exec("DROP SCHEMA " + name_ + " CASCADE");
        } catch (const SqlError&) {
            // the cluster is gone already; it takes the schema with it
        }
    }
    TestSchema(const TestSchema&) = delete;
    TestSchema& operator=(const TestSchema&) = delete;

    // The test server's URL, or empty.
    static std::string Server() {
        const char* url = std::getenv("KESTROW_TEST_POSTGRES");
        return url ? url : "";
    }
    // Makes the schema; false (and why) without a server to make it on.
    bool Create(std::string& why) {
        if (Server().empty()) {
            why = "no PostgreSQL for the tests (KESTROW_TEST_POSTGRES is unset)";
            return false;
        }
        static int made = 0;
        const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++made);
        try {
            PostgresConnection(Server()).Exec("CREATE SCHEMA " + name);
        } catch (const SqlError& e) {
            why = std::string("the test PostgreSQL does not answer: ") + e.what();
            return false;
        }
        name_ = name;
        return true;
    }
    // The server's URL with this schema first in the search path; the connections are
    // named after the schema too, so a test can cut off its own and nobody else's.
    std::string url() const {
        const std::string server = Server();
        return server + (server.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + name_ + "&application_name=" + name_;
    }
    // Ends every connection of this test's, as a server restart or a network fault would.
    void CutConnections() const {
        PostgresConnection(Server()).Exec(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" +
            name_ + "'");
    }
    DatabaseUrl databaseUrl() const {
        std::string ignored;
        return *DatabaseUrl::Parse(url(), ignored);
    }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

}  // namespace kestrow
