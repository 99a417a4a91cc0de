#pragma once
// A server world with a Database on a fresh store of its own, the world's log captured,
// and small helpers to look at the store through a second connection. A suite that runs
// on both stores declares its cases with TEST_P and instantiates them with EveryStore();
// its TEST_F cases (a file's own behaviour) run on the SQLite file alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <SQLiteCpp/Database.h>

#include "TempFolder.h"
#include "TestStore.h"
#include "persistence/Database.h"
#include "persistence/RecordStore.h"
#include "persistence/SqliteConnection.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"

namespace kestrow {

class DatabaseFixture : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override { UseStore(); }

    // The store of this case: the parameter, or the SQLite file for a TEST_F case.
    StoreKind kind() const {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test && test->value_param() ? GetParam() : StoreKind::Sqlite;
    }
    bool onServer() const { return kind() == StoreKind::Postgres; }
    // Points the world at the case's store; skips a PostgreSQL case without a server.
    void UseStore() {
        if (!onServer()) return;
        std::string why;
        if (!schema.Create(why)) GTEST_SKIP() << why;
        Database::UseStore(world, schema.databaseUrl());
    }

    // The world's database, connected on the case's store.
    Database& Connected() {
        if (!db) {
            db = world.CreateObject("Database")->AddComponent<Database>();
            db->Connect();
        }
        return *db;
    }

    std::filesystem::path File(const std::string& name = "Database.sqlite") const {
        return folder.path() / name;
    }

    // A second connection to the SQLite file, as an operator's tool would open it.
    SQLite::Database Open(const std::string& name = "Database.sqlite") const {
        return SQLite::Database(File(name), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    }
    // A second connection to the case's store.
    std::unique_ptr<SqlConnection> Other() {
        if (onServer()) return std::make_unique<PostgresConnection>(schema.url());
        return std::make_unique<SqliteConnection>(File(), 0, world.log());
    }

    // The one value of a query on a second connection.
    int64_t Count(const std::string& sql) {
        std::unique_ptr<SqlConnection> other = Other();
        std::unique_ptr<SqlStatement> query = other->Prepare(sql);
        if (!query->Step()) return 0;
        const SqlValue value = query->Column(0);
        return value.kind == SqlValue::Kind::Float ? static_cast<int64_t>(value.real)
                                                   : value.integer;
    }
    // A statement of our own on a second connection.
    void Run(const std::string& sql) { Other()->Exec(sql); }

    TempFolder folder;
    World world{WorldOptions{.name = "server", .dataFolder = folder.path()}};
    LogCapture log{world.log()};
    TestSchema schema;
    Database* db = nullptr;
};

}  // namespace kestrow
