// Saves that keep every item exactly once, with a server and clients over loopback and a
// real database file: a logout save on a full disk is kept and retried until written;
// a player's move to or from a chest or furnace is saved in one transaction with the
// container, so a crash after any write leaves every kind's total as it was; and a
// database file deleted or replaced while the server runs is written anew at its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "items/TestSlots.h"
#include "level/Furnace.h"
#include "level/Storage.h"
#include "persistence/FileSizeLimit.h"
#include "persistence/ItemTotals.h"
#include "platform/input/InputService.h"
#include "player/PlayerFurnaceUsage.h"
#include "player/PlayerInventory.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStorageUsage.h"
#include "support/KestrowSession.h"

namespace kestrow::testing {
namespace {

using Totals = ItemTotals;

Totals TotalsIn(const std::filesystem::path& file) {
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    return ItemTotalsIn(db);
}

std::string Show(const Totals& totals) {
    std::string text;
    for (const auto& [kind, amount] : totals)
        text += kind + "=" + std::to_string(amount) + " ";
    return text;
}

// "Ann" (alice) stands beside a chest and a furnace; client 1 is "bob", who plays "Bo"
// where a test needs a second player.
class KeptSaves : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            World* w = i == 0 ? session.server().world.get() : session.client(i - 1).world.get();
            w->InstantiateDefinition(
                {{"name", "Ground"},
                 {"components",
                  {{{"type", "BoxCollider"}, {"size", {200, 1, 200}}, {"center", {0, -0.5, 0}}}}}});
        }
        ASSERT_TRUE(session.StartServer());
        ann = Enter(0, "alice", "Ann");
        ASSERT_NE(ann, nullptr);
        chest = Place("Chest", 1, "Chest (Kept)");
        furnace = Place("Furnace", -1, "Furnace (Kept)");
    }

    // Logs client i in with a new character and waits for its player on the server.
    Player* Enter(int i, const std::string& account, const std::string& character) {
        if (!session.Play(i, account, character)) return nullptr;
        return session.ServerPlayer(character);
    }
    World& server() { return *session.server().world; }
    LogCapture& serverLog() { return *session.server().log; }
    Database& database() { return *Database::singleton(server()); }
    std::filesystem::path file() { return session.serverFolder() / "Database.sqlite"; }

    GameObject* Place(const std::string& templateName, float metres, const std::string& name) {
        GameObject* object =
            server().Instantiate(templateName, ann->transform().position() + Vector3{metres, 0, 0});
        object->SetName(name);
        EXPECT_TRUE(session.server().server().Spawn(*object));
        return object;
    }
    // Client i's copy of a server object, once it has arrived.
    GameObject* CopyOf(int i, GameObject* object) {
        const uint32_t id = object->GetComponent<NetworkIdentity>()->netId();
        NetworkIdentity* copy = nullptr;
        session.StepUntil([&] { return (copy = session.client(i).client().FindSpawned(id)); });
        return copy ? &copy->gameObject() : nullptr;
    }
    PlayerStorageUsage& StorageUse(int i) {
        return *session.client(i).localPlayer()->GetComponent<Player>()->storageUsage;
    }
    PlayerFurnaceUsage& FurnaceUse(int i) {
        return *session.client(i).localPlayer()->GetComponent<Player>()->furnaceUsage;
    }
    Storage& chestSlots() { return *chest->GetComponent<Storage>(); }
    // Client i swaps its inventory slot with the chest's slot, as its drag would.
    void SwapWithChest(int i, int32_t inventoryIndex, int32_t chestIndex) {
        const ItemSlot before = chestSlots().slots[chestIndex];
        StorageUse(i).CmdSwapInventoryStorage(CopyOf(i, chest), inventoryIndex, chestIndex);
        ASSERT_TRUE(session.StepUntil([&] { return chestSlots().slots[chestIndex] != before; }));
    }
    // Saves the world as the periodic save does and waits for the write.
    void SaveNow() {
        session.server().manager->Save();
        ASSERT_TRUE(database().Flush());
    }
    // Client i leaves; returns once its player is gone from the server's world.
    void Leave(int i, const std::string& character) {
        session.client(i).manager->StopClient();
        ASSERT_TRUE(session.StepUntil([&] { return session.ServerPlayer(character) == nullptr; }));
    }
    // What a kill -9 right now would leave on disk: the file and its WAL as they are.
    Totals TotalsAfterCrash() {
        database().Flush();
        const std::filesystem::path copy =
            crashes.path() / ("crash" + std::to_string(++crashCount));
        std::filesystem::create_directories(copy);
        for (const char* suffix : {"", "-wal"})
            if (std::filesystem::exists(file().string() + suffix))
                std::filesystem::copy_file(file().string() + suffix,
                                           (copy / "Database.sqlite").string() + suffix);
        return TotalsIn(copy / "Database.sqlite");
    }
    size_t Lines(LogLevel level, const std::string& fragment) {
        size_t count = 0;
        for (const std::string& text : serverLog().Texts(level))
            if (text.find(fragment) != std::string::npos) ++count;
        return count;
    }

    KestrowSession session{2};
    TempFolder crashes;
    int crashCount = 0;
    Player* ann = nullptr;
    GameObject* chest = nullptr;
    GameObject* furnace = nullptr;
};

TEST_F(KeptSaves, ALogoutSaveOnAFullDiskIsRetriedUntilWrittenAndNoItemIsDuplicated) {
    ann->inventory->slots.Set(4, DefinedSlot("Wood", 50));
    ann->inventory->slots.Set(5, DefinedSlot("Stone", 40));
    ann->inventory->slots.Set(6, DefinedSlot("Flint", 30));
    SaveNow();
    const Totals before = TotalsIn(file());
    for (int32_t i = 4; i <= 6; ++i)
        SwapWithChest(0, i, i);

    FileSizeLimit full;
    Leave(0, "Ann");
    EXPECT_FALSE(database().Flush()) << "the writer stops at the save it cannot write";
    const DatabaseWriter::Health stuck = database().writeHealth();
    EXPECT_TRUE(stuck.cannotWrite);
    EXPECT_EQ(stuck.what.rfind("logout save of Ann with 1 storage(s)", 0), 0u) << stuck.what;
    EXPECT_FALSE(database().acceptsLogins());
    // The delay grows: 1 s, then 2 s, then 4 s. The retries run on the writer's thread,
    // which a busy machine may not have run yet when the clock reaches them: Flush waits
    // for a retry under way and returns at once while the writer waits for the next.
    auto settled = [&] {
        database().Flush();
        return database().writeHealth();
    };
    for (uint32_t attempt = 2; attempt <= 4; ++attempt) {
        ASSERT_TRUE(session.StepUntil([&] { return settled().attempts == attempt; },
                                      KestrowSession::kFrameCap * 2))
            << attempt;
    }
    EXPECT_EQ(Lines(LogLevel::Error, "Database: cannot write: logout save of Ann"), 4u);
    EXPECT_EQ(Lines(LogLevel::Error, "next try in 4 s"), 1u);
    session.server().manager->Save();
    EXPECT_TRUE(serverLog().ContainsFragment(LogLevel::Warning,
                                             "Save skipped: the database cannot be written"));
    ASSERT_TRUE(session.StartClient(1, "bob", "secret"));
    ASSERT_TRUE(session.AwaitOffline(1));
    EXPECT_EQ(session.LastClientError(1), "server database unavailable");
    EXPECT_FALSE(serverLog().Contains(LogLevel::Info, "saved:Ann"));

    full.Lift();  // space again
    ASSERT_TRUE(
        session.StepUntil([&] { return !settled().cannotWrite; }, KestrowSession::kFrameCap * 2));
    ASSERT_TRUE(database().Flush());
    EXPECT_TRUE(serverLog().Contains(LogLevel::Info, "saved:Ann"));
    EXPECT_TRUE(serverLog().ContainsFragment(LogLevel::Info, "Database: written again: logout"));
    EXPECT_EQ(TotalsIn(file()), before) << Show(TotalsIn(file()));
    SaveNow();  // the chest's own next save stores nothing twice either
    EXPECT_EQ(TotalsIn(file()), before) << Show(TotalsIn(file()));
    EXPECT_TRUE(database().acceptsLogins());
}

TEST_F(KeptSaves, AStopWithASaveThatCannotBeWrittenNamesItAndFailsTheExit) {
    SwapWithChest(0, 0, 3);
    // The login's own writes (Ann's online flag) go first, or a slow machine still holds
    // them when the disk fills and they are named too.
    ASSERT_TRUE(database().Flush());
    FileSizeLimit full;
    Leave(0, "Ann");
    EXPECT_FALSE(database().Flush());
    database().Close();  // one more try each, then given up
    ASSERT_EQ(database().unwritten().size(), 1u);
    EXPECT_EQ(database().unwritten()[0].rfind("logout save of Ann", 0), 0u);
    EXPECT_TRUE(serverLog().ContainsFragment(
        LogLevel::Error, "Database: 1 save(s) could not be written to " + file().string() +
                             " and are lost: logout save of Ann"));
}

// A move between a player and a container, then the player leaves and the next periodic
// save follows: a copy of the file taken after each write (what a kill -9 would leave)
// holds every kind's total unchanged.
TEST_F(KeptSaves, EveryWriteOfALogoutLeavesEachKindsTotalUnchanged) {
    struct Case {
        const char* what;
        std::function<void()> move;
        bool withBob;
    };
    const std::vector<Case> cases = {
        {"taken from a chest",
         [&] {
             SwapWithChest(0, 4, 0);
             SwapWithChest(0, 5, 1);
         },
         false},
        {"put into a furnace's fuel slot",
         [&] {
             FurnaceUse(0).CmdSwapInventoryFurnaceFuel(CopyOf(0, furnace), 4);
             ASSERT_TRUE(session.StepUntil(
                 [&] { return furnace->GetComponent<Furnace>()->fuelSlot.get().amount == 40; }));
         },
         false},
        {"a chest that another player took from too",
         [&] {
             SwapWithChest(0, 4, 0);
             SwapWithChest(1, 6, 1);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withBob) {
            Player* bo = Enter(1, "bob", "Bo");
            ASSERT_NE(bo, nullptr);
            bo->movement->Warp(ann->transform().position());
        }
        chestSlots().slots.Set(0, DefinedSlot("Stone", 40));
        chestSlots().slots.Set(1, DefinedSlot("Flint", 30));
        ann->inventory->slots.Set(4, DefinedSlot("Wood", 40));
        SaveNow();
        const Totals before = TotalsIn(file());
        c.move();
        EXPECT_EQ(TotalsAfterCrash(), before) << "before the logout " << Show(TotalsAfterCrash());

        Leave(0, "Ann");
        ASSERT_TRUE(database().Flush());
        ASSERT_TRUE(serverLog().Contains(LogLevel::Info, "saved:Ann"));
        EXPECT_EQ(TotalsAfterCrash(), before) << "after the logout " << Show(TotalsAfterCrash());
        SaveNow();
        EXPECT_EQ(TotalsAfterCrash(), before) << "after the next save " << Show(TotalsAfterCrash());

        // Back in for the next case.
        ASSERT_TRUE(session.AwaitOffline(0));
        ASSERT_TRUE(session.LogIn(0, "alice"));
        ASSERT_TRUE(session.Select(0, 0));
        ann = session.ServerPlayer("Ann");
        ASSERT_NE(ann, nullptr);
        serverLog().Clear();
    }
}

// The file goes while the server runs; the server writes every row it holds to a fresh
// file at the same path, keeps whatever was put there instead, and a restart finds
// every account and character.
TEST_F(KeptSaves, ADatabaseFileDeletedOrReplacedIsWrittenAnewWithEveryRow) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> lose;
        bool keptAside;
    };
    auto remove = [](const std::filesystem::path& path, std::vector<const char*> suffixes) {
        for (const char* suffix : suffixes)
            std::filesystem::remove(path.string() + suffix);
    };
    const std::vector<Case> cases = {
        {"deleted with its WAL",
         [&](const auto& path) {
             remove(path, {"", "-wal", "-shm"});
         },
         false},
        {"deleted alone", [&](const auto& path) { remove(path, {""}); }, false},
        {"replaced by another file",
         [&](const auto& path) {
             const std::filesystem::path other = path.string() + ".other";
             SQLite::Database(other, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
                 .exec("CREATE TABLE notes (text varchar)");
             std::filesystem::rename(other, path);
         },
         true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ann->inventory->slots.Set(4, DefinedSlot("Flint", 10 + round));
        SaveNow();
        c.lose(file());
        EXPECT_FALSE(database().acceptsLogins()) << "no login into a file that is gone";
        ASSERT_TRUE(session.StepUntil([&] {
            return serverLog().ContainsFragment(
                LogLevel::Warning,
                "Database: wrote a fresh copy of every row to " + file().string());
        }));
        EXPECT_TRUE(serverLog().ContainsFragment(LogLevel::Error,
                                                 "the database file " + file().string() + " was"));
        ASSERT_TRUE(database().Flush()) << "the check that found it is written too";
        EXPECT_TRUE(database().acceptsLogins());
        size_t aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(session.serverFolder()))
            if (entry.path().filename().string().rfind("Database.sqlite.replaced-", 0) == 0) {
                ++aside;
                SQLite::Database kept(entry.path(), SQLite::OPEN_READONLY);
                EXPECT_TRUE(kept.tableExists("notes")) << "the file put in its place is kept";
            }
        EXPECT_EQ(aside, c.keptAside ? 1u : 0u);

        ann->inventory->slots.Set(5, DefinedSlot("Stone", 7 + round));
        Leave(0, "Ann");
        ASSERT_TRUE(database().Flush());
        ASSERT_TRUE(session.AwaitOffline(0));
        ASSERT_TRUE(session.RestartServer());
        ASSERT_TRUE(session.LogIn(0, "alice"));
        EXPECT_EQ(session.ListedNames(0), std::vector<std::string>{"Ann"});
        ASSERT_TRUE(session.Select(0, 0));
        ann = session.ServerPlayer("Ann");
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->inventory->slots[4], DefinedSlot("Flint", 10 + round)) << "the saves before";
        EXPECT_EQ(ann->inventory->slots[5], DefinedSlot("Stone", 7 + round)) << "and after";
        ++round;
    }
}

}  // namespace
}  // namespace kestrow::testing
