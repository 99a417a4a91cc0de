#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "DatabaseFixture.h"
#include "TempFolder.h"
#include "persistence/DatabaseUrl.h"

using namespace kestrow;

namespace {

DatabaseUrl Parsed(const std::string& text) {
    std::string error;
    std::optional<DatabaseUrl> url = DatabaseUrl::Parse(text, error);
    EXPECT_TRUE(url) << text << ": " << error;
    return url.value_or(DatabaseUrl{});
}

// A connection that can be made, the password only in the connection string.
class DatabaseOnServer : public DatabaseFixture {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Server, DatabaseOnServer, ::testing::Values(StoreKind::Postgres),
                         StoreName);

TEST(DatabaseUrl, NamesTheFileOrTheServerAndRefusesAnythingElse) {
    EXPECT_FALSE(Parsed("").isServer());
    EXPECT_TRUE(Parsed("").file().empty());
    EXPECT_EQ(Parsed("sqlite:worlds/north.sqlite").file(), "worlds/north.sqlite");
    EXPECT_TRUE(Parsed("postgresql://kestrow@db/kestrow").isServer());
    EXPECT_TRUE(Parsed("postgres://kestrow@db/kestrow").isServer());
    for (const char* bad : {"sqlite:", "mysql://db/kestrow", "Database.sqlite", "postgresql:/x"}) {
        std::string error;
        EXPECT_FALSE(DatabaseUrl::Parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(DatabaseUrl, ThePasswordIsMaskedWhereverItStands) {
    const std::pair<std::string, std::string> cases[] = {
        {"postgresql://kestrow:s3cret@db:5433/kestrow", "postgresql://kestrow:***@db:5433/kestrow"},
        {"postgresql://kestrow:p%40ss@db/kestrow?sslmode=require",
         "postgresql://kestrow:***@db/kestrow?sslmode=require"},
        {"postgresql://db/kestrow?user=k&password=s3cret&sslmode=require",
         "postgresql://db/kestrow?user=k&password=***&sslmode=require"},
        {"postgresql://kestrow@db/kestrow", "postgresql://kestrow@db/kestrow"},
        {"postgresql:///kestrow?host=/run/pg&password=s3cret",
         "postgresql:///kestrow?host=/run/pg&password=***"},
    };
    for (const auto& [given, shown] : cases) {
        EXPECT_EQ(Parsed(given).shown(), shown);
        EXPECT_EQ(Parsed(given).connection().rfind(given, 0), 0u) << "connects as given";
    }
}

TEST(DatabaseUrl, APasswordFromAFileGoesIntoTheConnectionOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"postgresql://kestrow@db/kestrow", "postgresql://kestrow:a%2Fb%20c%40d@db/kestrow"},
        {"postgresql://kestrow:old@db/kestrow", "postgresql://kestrow:a%2Fb%20c%40d@db/kestrow"},
        {"postgresql://db/kestrow", "postgresql://:a%2Fb%20c%40d@db/kestrow"},
    };
    for (const auto& [given, connection] : cases) {
        DatabaseUrl url = Parsed(given);
        url.SetPassword("a/b c@d");
        EXPECT_EQ(url.connection(), connection + "?connect_timeout=5");
        EXPECT_EQ(url.shown().find("a/b"), std::string::npos) << url.shown();
    }
}

TEST(DatabaseUrl, ThePasswordFileGivesItsFirstLineOrAReason) {
    TempFolder folder;
    std::ofstream(folder.path() / "good") << "s3cret\r\nsecond line\n";
    std::ofstream(folder.path() / "empty") << "\n";
    std::string error;
    EXPECT_EQ(DatabaseUrl::ReadPasswordFile(folder.path() / "good", error), "s3cret");
    EXPECT_FALSE(DatabaseUrl::ReadPasswordFile(folder.path() / "empty", error));
    EXPECT_NE(error.find("is empty"), std::string::npos) << error;
    EXPECT_FALSE(DatabaseUrl::ReadPasswordFile(folder.path() / "missing", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// The test server trusts its local users, so any password connects: none may be logged.
TEST_P(DatabaseOnServer, APasswordOfTheUrlNeverReachesTheLog) {
    DatabaseUrl url = schema.databaseUrl();
    url.SetPassword("Wh1sper-Only");
    Database::UseStore(world, url);
    ASSERT_TRUE(Connected().connected());
    ASSERT_TRUE(db->TryLogin("alice", "32612308D23268C3102014F7754C72798A6A8AFD"));
    db->Close();
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Info, "Database: using PostgreSQL at "));
    for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        for (const std::string& line : log.Texts(level))
            EXPECT_EQ(line.find("Wh1sper"), std::string::npos) << line;
}

// A server that is not there: the server refuses to start rather than keep nothing.
TEST_P(DatabaseOnServer, AServerThatDoesNotAnswerLeavesTheDatabaseUnconnectedWithItsReason) {
    std::string ignored;
    Database::UseStore(
        world, *DatabaseUrl::Parse("postgresql://kestrow:Wh1sper@127.0.0.1:1/none", ignored));
    EXPECT_FALSE(Connected().connected());
    EXPECT_FALSE(db->connectProblem().empty());
    EXPECT_TRUE(log.ContainsFragment(
        LogLevel::Error,
        "Database: could not connect to postgresql://kestrow:***@127.0.0.1:1/none"));
    EXPECT_FALSE(db->TryLogin("alice", "32612308D23268C3102014F7754C72798A6A8AFD"));
    for (const std::string& line : log.Texts(LogLevel::Error))
        EXPECT_EQ(line.find("Wh1sper"), std::string::npos) << line;
}
