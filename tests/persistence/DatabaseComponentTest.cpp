/*
 * Checks how a Database component settles on its file, which component a world hands out as its
 * own, and how the busy timeout reaches SQLite.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DatabaseFixture.h"

using namespace kestrow;

TEST_F(DatabaseFixture, SceneTemplateCarriesTheDatabaseWithItsFileName) {
    GameObject* network = world.InstantiateDefinition(nlohmann::json::parse(
        R"({"name": "NetworkManager",
            "components": [{"type": "Database", "databaseFile": "World.sqlite"}]})"));
    ASSERT_NE(network, nullptr);
    Database* d = network->GetComponent<Database>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->databaseFile, "World.sqlite");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    d->Connect();
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "World.sqlite"));
    // File() gives the default name, so its absence shows that the template's name replaced the
    // default and did not add a second file.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(DatabaseFixture, FirstDatabaseToWakeIsTheWorldsUntilItIsDestroyed) {
    EXPECT_EQ(Database::singleton(world), nullptr);
    Database* first = world.CreateObject("First")->AddComponent<Database>();
    Database* second = world.CreateObject("Second")->AddComponent<Database>();
    EXPECT_EQ(Database::singleton(world), first);

    world.Destroy(&first->gameObject());
    world.Step(0.02f);
    // The second component does not move up when the first one goes; the place stays empty until
    // it connects.
    EXPECT_EQ(Database::singleton(world), nullptr);
    second->Connect();  // connecting claims the empty place
    EXPECT_EQ(Database::singleton(world), second);
}

// Another program's short lock is waited out for the setting's time instead of failing
// the first statement that meets it.
TEST_F(DatabaseFixture, ConnectionWaitsTheBusyTimeoutForALock) {
    EXPECT_EQ(Connected().busyTimeoutMs, 250);
    // SQLite keeps this timeout per connection, not in the file, so the component's own connection
    // has to be asked.
    EXPECT_EQ(db->store().connection()->execAndGet("PRAGMA busy_timeout").getInt(), 250);
    db->Close();
    db->busyTimeoutMs = 40;
    db->Connect();
    ASSERT_TRUE(db->connected());
    EXPECT_EQ(db->store().connection()->execAndGet("PRAGMA busy_timeout").getInt(), 40);
    EXPECT_EQ(db->connectProblem(), "");
}
