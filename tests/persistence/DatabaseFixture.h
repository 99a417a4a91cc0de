#pragma once
// A server world with a Database on a fresh file in a folder of its own, the world's
// log captured, and small helpers to look at the file through a second connection.
#include <gtest/gtest.h>

#include <string>

#include <SQLiteCpp/Database.h>

#include "TempFolder.h"
#include "persistence/Database.h"
#include "persistence/RecordStore.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"

namespace kestrow {

class DatabaseFixture : public ::testing::Test {
  protected:
    // The world's database, connected on the folder's file.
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

    // A second connection, as an operator's tool would open the file.
    SQLite::Database Open(const std::string& name = "Database.sqlite") const {
        return SQLite::Database(File(name), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    }

    // The one value of a query on a second connection.
    int64_t Count(const std::string& sql) const { return Open().execAndGet(sql).getInt64(); }

    TempFolder folder;
    World world{WorldOptions{.name = "server", .dataFolder = folder.path()}};
    LogCapture log{world.log()};
    Database* db = nullptr;
};

}  // namespace kestrow
