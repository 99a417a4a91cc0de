#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "persistence/RecordStore.h"

using namespace kestrow;
using ::testing::ElementsAre;

namespace {

// One column as both sides describe it, with the type in lower case. Whether it may be null is not
// part of the comparison; the format test checks that separately against `key`.
struct Column {
    std::string name;
    std::string type;
    bool key = false;
    bool operator==(const Column&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Column& c) {
        return out << c.name << " " << c.type << (c.key ? " key" : "");
    }
};

// SQLite reports the standard type names it knows ("INTEGER") in upper case whatever the
// declaration said; the declared text itself stays as written in sqlite_master.
std::string Lower(std::string text) {
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The columns stand in index order, so (character, slot) and (slot, character) compare as
// different indexes.
struct Index {
    std::string name;
    std::vector<std::string> columns;
    bool operator==(const Index&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Index& i) {
        out << i.name << " (";
        for (const std::string& c : i.columns)
            out << c << " ";
        return out << ")";
    }
};

// Layout shared by the tables that hold item slots, which differ in the name of the owner column
// alone. No column is a key, so one owner can have a row for each of its slots.
std::vector<Column> SlotColumns(const std::string& owner) {
    return {{owner, "varchar"},    {"slot", "integer"}, {"name", "varchar"},
            {"amount", "integer"}, {"ammo", "integer"}, {"durability", "integer"}};
}

std::vector<Column> StructureColumns() {
    return {{"name", "varchar"},    {"x", "float"},         {"y", "float"},        {"z", "float"},
            {"xrotation", "float"}, {"yrotation", "float"}, {"zrotation", "float"}};
}

// A world object's table: the world's name, then the columns of the single-world table.
std::vector<Column> OfWorld(std::vector<Column> columns) {
    columns.insert(columns.begin(), {"world", "varchar"});
    return columns;
}

// The file format, table by table in the order the tables are created.
const std::vector<std::pair<std::string, std::vector<Column>>>& Expected() {
    static const std::vector<std::pair<std::string, std::vector<Column>>> tables = {
        {"accounts",
         {{"name", "varchar", true},
          {"password", "varchar"},
          {"created", "bigint"},
          {"lastlogin", "bigint"},
          {"banned", "integer"}}},
        {"characters",
         {{"name", "varchar", true},
          {"account", "varchar"},
          {"classname", "varchar"},
          {"x", "float"},
          {"y", "float"},
          {"z", "float"},
          {"yrotation", "float"},
          {"health", "integer"},
          {"hydration", "integer"},
          {"nutrition", "integer"},
          {"temperature", "integer"},
          {"endurance", "integer"},
          {"online", "integer"},
          {"lastsaved", "bigint"},
          {"deleted", "integer"}}},
        {"character_inventory", SlotColumns("character")},
        {"character_equipment", SlotColumns("character")},
        {"character_hotbar", SlotColumns("character")},
        {"character_hotbar_selection", {{"character", "varchar", true}, {"selection", "integer"}}},
        {"storages", SlotColumns("storage")},
        {"furnaces", SlotColumns("furnace")},
        {"structures", StructureColumns()},
        {"worlds", {{"name", "varchar", true}, {"created", "bigint"}}},
        {"world_storages", OfWorld(SlotColumns("storage"))},
        {"world_furnaces", OfWorld(SlotColumns("furnace"))},
        {"world_structures", OfWorld(StructureColumns())},
        {"character_worlds", {{"character", "varchar", true}, {"world", "varchar"}}},
        {"account_leases",
         {{"account", "varchar", true},
          {"world", "varchar"},
          {"server", "varchar"},
          {"expires", "bigint"}}},
    };
    return tables;
}

const std::map<std::string, std::vector<Index>>& ExpectedIndexes() {
    static const std::map<std::string, std::vector<Index>> indexes = {
        {"characters", {{"characters_account", {"account"}}}},
        {"character_inventory", {{"character_inventory_character_slot", {"character", "slot"}}}},
        {"character_equipment", {{"character_equipment_character_slot", {"character", "slot"}}}},
        {"character_hotbar", {{"character_hotbar_character_slot", {"character", "slot"}}}},
        {"storages", {{"storages_storage_slot", {"storage", "slot"}}}},
        {"furnaces", {{"furnaces_furnace_slot", {"furnace", "slot"}}}},
        {"world_storages", {{"world_storages_world_storage_slot", {"world", "storage", "slot"}}}},
        {"world_furnaces", {{"world_furnaces_world_furnace_slot", {"world", "furnace", "slot"}}}},
        {"world_structures", {{"world_structures_world", {"world"}}}},
        {"account_leases", {{"account_leases_server", {"server"}}}},
    };
    return indexes;
}

// Reads the columns in table order, so comparing the result checks their order as well. A table
// that does not exist gives an empty list and no error. Flags are appended to `notNull`, so the
// caller passes an empty vector for each table.
std::vector<Column> TableInfo(SQLite::Database& file, const std::string& table,
                              std::vector<bool>* notNull = nullptr) {
    SQLite::Statement info(file, "PRAGMA table_info(\"" + table + "\")");
    std::vector<Column> columns;
    while (info.executeStep()) {
        // Field 5 is the column's place in the primary key counted from 1, with 0 for a column
        // outside it, so any other number means key.
        columns.push_back({info.getColumn(1).getString(), Lower(info.getColumn(2).getString()),
                           info.getColumn(5).getInt() != 0});
        if (notNull) notNull->push_back(info.getColumn(3).getInt() != 0);
    }
    return columns;
}

// Our own indexes; SQLite's automatic ones for the text primary keys are left out.
std::vector<Index> IndexList(SQLite::Database& file, const std::string& table) {
    SQLite::Statement list(file, "PRAGMA index_list(\"" + table + "\")");
    // ExpectedIndexes() has at most one index per table, so the order in which SQLite lists them
    // does not affect the comparison.
    std::vector<Index> indexes;
    while (list.executeStep()) {
        std::string name = list.getColumn(1).getString();
        if (name.starts_with("sqlite_autoindex_")) continue;
        // The slot indexes speed up lookups but do not enforce one row per slot, and this check
        // keeps it that way.
        EXPECT_EQ(list.getColumn(2).getInt(), 0) << name << " must not be unique";
        SQLite::Statement info(file, "PRAGMA index_info(\"" + name + "\")");
        Index index{name, {}};
        while (info.executeStep())
            index.columns.push_back(info.getColumn(2).getString());
        indexes.push_back(index);
    }
    return indexes;
}

// table_info does not report collations, so this asks the C API. If the table or column is not
// found, the pointer stays null and the result is empty, which matches neither "binary" nor
// "nocase".
std::string Collation(SQLite::Database& file, const std::string& table, const std::string& column) {
    const char* type = nullptr;
    const char* collation = nullptr;
    int notNull = 0, key = 0, autoIncrement = 0;
    sqlite3_table_column_metadata(file.getHandle(), "main", table.c_str(), column.c_str(), &type,
                                  &collation, &notNull, &key, &autoIncrement);
    return Lower(collation ? collation : "");
}

// Rows of sqlite_master ordered by rowid come out in the order the tables were created. Nothing is
// filtered, so a table the format does not know shows up too.
std::vector<std::string> Tables(SQLite::Database& file) {
    SQLite::Statement list(file,
                           "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    std::vector<std::string> names;
    while (list.executeStep())
        names.push_back(list.getColumn(0).getString());
    return names;
}

}  // namespace

TEST_F(DatabaseFixture, ConnectCreatesEveryTableColumnKeyAndIndexOfTheFileFormat) {
    Connected();
    ASSERT_TRUE(db->connected());
    SQLite::Database file = Open();

    std::vector<std::string> order;
    for (const auto& [table, columns] : Expected()) {
        order.push_back(table);
        std::vector<bool> notNull;
        EXPECT_EQ(TableInfo(file, table, &notNull), columns) << table;
        for (size_t i = 0; i < columns.size() && i < notNull.size(); ++i) {
            // Only a key refuses null; every other column is nullable.
            EXPECT_EQ(notNull[i], columns[i].key) << table << "." << columns[i].name;
            bool text = columns[i].type == "varchar";
            bool noCase = (table == "characters" && columns[i].name == "name") ||
                          (table == "character_worlds" && columns[i].name == "character");
            if (text)
                EXPECT_EQ(Collation(file, table, columns[i].name), noCase ? "nocase" : "binary")
                    << table << "." << columns[i].name;
        }
        auto indexes = ExpectedIndexes().find(table);
        EXPECT_EQ(IndexList(file, table),
                  indexes == ExpectedIndexes().end() ? std::vector<Index>{} : indexes->second)
            << table;
    }
    EXPECT_EQ(Tables(file), order);
    EXPECT_THAT(
        file.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'characters'").getString(),
        ::testing::HasSubstr("\"name\" varchar primary key not null collate nocase, "
                             "\"account\" varchar, "));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "connected to database"));
}

TEST_F(DatabaseFixture, FileKeepsAWriteAheadJournalAndSyncsEveryCommit) {
    Connected();
    // The synchronous setting belongs to a connection and is not stored in the file, so a second
    // connection would report its own value.
    SQLite::Database* connection = db->store().connection();
    EXPECT_EQ(connection->execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(connection->execAndGet("PRAGMA synchronous").getInt(), 2);  // FULL
}

TEST_F(DatabaseFixture, SecondConnectOnTheSameFileChangesNothing) {
    Connected();
    ASSERT_TRUE(db->TryLogin("alice", "HASH"));
    // SQLite raises this number whenever the schema changes, so an equal value after the second
    // connect means that no table, column or index was created or altered.
    int64_t schema = Count("PRAGMA schema_version");
    db->Close();
    db->Connect();

    EXPECT_TRUE(db->connected());
    EXPECT_EQ(Count("PRAGMA schema_version"), schema);
    EXPECT_EQ(Count("SELECT count(*) FROM accounts"), 1);
    // One line for each connect and nothing between them, so the second connect did not report an
    // added column either.
    EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>(2, "connected to database")));
}

TEST_F(DatabaseFixture, ConnectRaisesOnConnectedOnceTheTablesExist) {
    bool tablesExisted = false;
    Database* d = world.CreateObject("Database")->AddComponent<Database>();
    d->onConnected.AddListener(
        [&] { tablesExisted = Count("SELECT count(*) FROM world_structures") == 0; });
    d->Connect();
    EXPECT_TRUE(tablesExisted);
    EXPECT_EQ(Database::singleton(world), d);
}

// A file from an older build: characters without the columns added since, one row in it.
TEST_F(DatabaseFixture, OlderFileGainsTheMissingColumnsAndKeepsItsRows) {
    {
        // The block closes this connection before the component opens the file.
        SQLite::Database file = Open();
        file.exec(
            "CREATE TABLE characters (name varchar primary key not null collate nocase, "
            "account varchar, classname varchar, x float, y float, z float, "
            "yrotation float, health integer, hydration integer, nutrition integer, "
            "temperature integer)");
        file.exec(
            "INSERT INTO characters VALUES ('Bob', 'alice', 'Warrior', 1.5, 2, 3, 90, "
            "80, 70, 60, 3650)");
        // This accounts table lacks created, lastlogin and banned; the characters table above ends
        // at temperature and lacks endurance, online, lastsaved and deleted. The other tables are
        // not there at all.
        file.exec("CREATE TABLE accounts (name varchar primary key not null, password varchar)");
    }
    Connected();

    SQLite::Database file = Open();
    // SQLite appends an added column at the end, so this match also shows that the missing ones
    // were added in the order a new file has them.
    EXPECT_EQ(TableInfo(file, "characters"), Expected()[1].second);
    EXPECT_EQ(TableInfo(file, "accounts"), Expected()[0].second);
    EXPECT_THAT(log.Texts(LogLevel::Info),
                ::testing::IsSupersetOf({"Database: added column endurance to characters",
                                         "Database: added column deleted to characters",
                                         "Database: added column banned to accounts"}));
    // The old row reads zero for what it never had, and still counts as a live character.
    std::optional<Database::characters> bob = db->CharacterRow("bob");
    // Found under "bob" although the row says "Bob", because the older table's name column was
    // declared with collate nocase as well.
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->classname, "Warrior");
    EXPECT_FLOAT_EQ(bob->x, 1.5f);
    EXPECT_EQ(bob->temperature, 3650);
    EXPECT_EQ(bob->endurance, 0);
    EXPECT_FALSE(bob->online);
    EXPECT_EQ(bob->lastsaved.ticks, 0);
    EXPECT_THAT(db->CharactersForAccount("alice"), ElementsAre("Bob"));
}

TEST_F(DatabaseFixture, FileThatCannotBeOpenedIsLoggedAndEveryCallFailsSoftly) {
    std::filesystem::create_directories(File());  // a folder where the file should be
    Connected();

    // Connected() keeps its pointer even when the connect fails, which lets the calls below run on
    // an unconnected component. They report failure through false or an empty optional and do not
    // throw.
    EXPECT_FALSE(db->connected());
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Database: could not open "));
    EXPECT_FALSE(log.Contains(LogLevel::Info, "connected to database"));
    EXPECT_FALSE(db->TryLogin("alice", "HASH"));
    EXPECT_FALSE(db->CharacterSave(CharacterSnapshot{}, false, true));
    EXPECT_FALSE(db->LoadInventory("Bob", 10).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Database: TryLogin failed: not connected"));
}
