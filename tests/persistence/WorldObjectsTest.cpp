/*
 * Saves the chests, furnaces and building pieces of a running world to a real SQLite file and
 * checks what comes back. A spawned chest or furnace gets its saved slots by its object name,
 * while structures are made anew from their templates when LoadStructures is called. A restart is
 * played by ending one ServerRun and starting another on the same folder. Other tests look into
 * the file through a connection of their own, or hold the writer thread back to change the world
 * between the hand-in of a save and its writing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <nlohmann/json.hpp>

#include "ItemDefinitions.h"
#include "TempFolder.h"
#include "core/Extensions.h"
#include "items/TestSlots.h"
#include "level/Furnace.h"
#include "level/Storage.h"
#include "level/Structure.h"
#include "persistence/Database.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"

using namespace kestrow;

namespace {

// One run of a server process on a database folder that outlives it: a world with a
// listening server, the world's database connected, and the templates of a chest, a
// furnace and two building pieces.
class ServerRun {
  public:
    explicit ServerRun(const std::filesystem::path& folder)
        : world(WorldOptions{.name = "server", .dataFolder = folder}), log(world.log()) {
        server = &world.AddService<NetworkServer>(world);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(server->Listen(0));
        Add({{"name", "Crate"},
             {"components", {{{"type", "NetworkIdentity"}}, {{"type", "Storage"}, {"size", 4}}}}});
        Add({{"name", "Oven"},
             {"components", {{{"type", "NetworkIdentity"}}, {{"type", "Furnace"}}}}});
        for (const char* piece : {"Wall", "Door"})
            Add({{"name", piece},
                 {"tag", "Structure"},
                 {"components", {{{"type", "NetworkIdentity"}}, {{"type", "Structure"}}}}});
        // Tagged otherwise: never re-created from the table.
        Add({{"name", "Rock"},
             {"components", {{{"type", "NetworkIdentity"}}, {{"type", "Structure"}}}}});
        db = world.CreateObject("Database")->AddComponent<Database>();
        db->Connect();
    }
    // The body runs before the members are destroyed, so the world shuts down while the log
    // capture still exists.
    ~ServerRun() { world.Shutdown(); }

    // The definition must have a name, as at() throws without one; Spawn later finds the template
    // by it.
    void Add(const nlohmann::json& definition) {
        world.templates().Add(definition.at("name"), definition);
    }
    template <class T>
    T* Spawn(const std::string& templateName, const std::string& objectName,
             const Vector3& position = {}, const Quaternion& rotation = Quaternion(1, 0, 0, 0)) {
        GameObject* object = world.Instantiate(templateName, position, rotation);
        // The name has to be set before the server spawns the object, because the saved slots are
        // found by it. Two chests from the template "Crate" thus keep separate contents as "Chest
        // (Cabin)" and "Chest (Tower)".
        object->SetName(objectName);
        EXPECT_TRUE(server->Spawn(*object));
        return object->GetComponent<T>();
    }
    void SaveAll() {
        // Starting from false, the first check passes only if the save itself reports success.
        bool ok = false;
        db->SaveStorages(world, &ok);
        EXPECT_TRUE(ok);
        db->SaveFurnaces(world, &ok);
        EXPECT_TRUE(ok);
        db->SaveStructures(world, &ok);
        EXPECT_TRUE(ok);
    }

    // The world must be declared before the log: members are built in this order, and the capture
    // is made from world.log().
    World world;
    LogCapture log;
    // Both pointers refer to objects that live in the world, so they are of no use once the run
    // has ended.
    NetworkServer* server = nullptr;
    Database* db = nullptr;
};

class WorldObjects : public ::testing::Test {
  protected:
    // Each call is a new run on the same folder. The caller ends the run by letting go of the
    // pointer, which a test must do before it starts the next one as a restart.
    std::unique_ptr<ServerRun> Start() { return std::make_unique<ServerRun>(folder.path()); }

    ItemDefinitions items;
    // Belongs to the fixture, so it outlives the runs of one test, while the next test gets a
    // fixture and folder of its own.
    TempFolder folder;
};

}  // namespace

TEST_F(WorldObjects, StoragesFurnacesAndStructuresSurviveAServerRestart) {
    {
        auto run = Start();
        Storage* chest = run->Spawn<Storage>("Crate", "Chest (Cabin)");
        ASSERT_TRUE(chest->registered());
        ASSERT_EQ(chest->slots.size(), 4);
        // Slots 0 and 3 are filled and the two between stay empty, so the reload has to put each
        // item back at its index and not just in order.
        chest->slots.Set(0, NamedSlot("Wood", 12));
        chest->slots.Set(3, NamedSlot("Hatchet", 1, 0, 40));
        Furnace* oven = run->Spawn<Furnace>("Oven", "Furnace (Camp)");
        ASSERT_TRUE(oven->registered());
        oven->ingredientSlot = NamedSlot("Berries", 3);
        oven->resultSlot = NamedSlot("Wood", 2);
        run->Spawn<Structure>("Wall", "Wall", {1, 0, 2}, math::Euler(0, 90, 0));
        run->Spawn<Structure>("Door", "Door", {4, 0.5f, 2});
        // Destroyed before the save, this second wall must leave no row, which is why only two
        // structures are made after the restart.
        Structure* gone = run->Spawn<Structure>("Wall", "Wall", {9, 0, 9});
        run->world.Destroy(&gone->gameObject());
        run->world.Step(0.02f);
        run->SaveAll();
    }

    auto run = Start();
    std::optional<size_t> made = run->db->LoadStructures({"Crate", "Wall", "Door", "Rock"});
    ASSERT_EQ(made, 2u);
    std::vector<std::string> poses;
    for (Structure* s : Structure::structures(run->world)) {
        Vector3 p = s->transform().position();
        Vector3 r = s->transform().eulerAngles();
        // Positions are whole numbers here and can be cut to int. The angle has been through a
        // quaternion and may come back as 89.99, which a cast would turn into 89, so it is
        // rounded.
        poses.push_back(s->name() + " " + std::to_string(int(p.x)) + "," +
                        std::to_string(int(p.z)) + " " + std::to_string(int(std::lround(r.y))));
    }
    EXPECT_THAT(poses, ::testing::UnorderedElementsAre("Wall 1,2 90", "Door 4,2 0"));

    Storage* chest = run->Spawn<Storage>("Crate", "Chest (Cabin)");
    ASSERT_EQ(chest->slots.size(), 4);
    EXPECT_EQ(chest->slots[0], NamedSlot("Wood", 12));
    EXPECT_EQ(chest->slots[1].amount, 0);
    EXPECT_EQ(chest->slots[3], NamedSlot("Hatchet", 1, 0, 40));
    Furnace* oven = run->Spawn<Furnace>("Oven", "Furnace (Camp)");
    EXPECT_EQ(oven->ingredientSlot.get(), NamedSlot("Berries", 3));
    EXPECT_EQ(oven->fuelSlot->amount, 0);
    EXPECT_EQ(oven->resultSlot.get(), NamedSlot("Wood", 2));
    Storage* other = run->Spawn<Storage>("Crate", "Chest (Tower)");
    EXPECT_EQ(other->slots.size(), 4) << "a chest never saved starts empty";
    EXPECT_EQ(other->slots[0].amount, 0);

    // The structures table is rewritten whole: one destroyed now is gone after the next save.
    run->world.Destroy(&(*Structure::structures(run->world).begin())->gameObject());
    run->world.Step(0.02f);
    run->SaveAll();
    SQLite::Database file(folder.path() / "Database.sqlite");
    // Two structures were loaded and one destroyed. Which one went depends on the order of the
    // set, so only the number of rows is checked.
    EXPECT_EQ(file.execAndGet("SELECT count(*) FROM structures").getInt(), 1);
    EXPECT_EQ(file.execAndGet("SELECT count(*) FROM furnaces").getInt(), 2)
        << "ingredient and result; the empty fuel slot has no row";
}

TEST_F(WorldObjects, AFurnaceRowForASlotBeyondTheResultIsIgnored) {
    {
        auto run = Start();
        // SQLiteCpp opens a file read-only unless told otherwise, and this test adds rows by hand.
        SQLite::Database file(folder.path() / "Database.sqlite", SQLite::OPEN_READWRITE);
        // A furnace has slots 0 to 2 for ingredient, fuel and result, so 5 fits none. The valid
        // fuel row added next must still load.
        file.exec("INSERT INTO furnaces VALUES ('Oven', 5, 'Wood', 3, 0, 0)");
        file.exec("INSERT INTO furnaces VALUES ('Oven', 1, 'Wood', 4, 0, 0)");
    }
    auto run = Start();
    Furnace* oven = run->Spawn<Furnace>("Oven", "Oven");
    EXPECT_EQ(oven->ingredientSlot->amount, 0);
    EXPECT_EQ(oven->fuelSlot.get(), NamedSlot("Wood", 4));
    EXPECT_EQ(oven->resultSlot->amount, 0);
}

// The periodic save meets a file that refuses one chest's rows: that chest keeps its last
// save, every other chest and the furnaces are written.
TEST_F(WorldObjects, OneFailingChestCostsOnlyItsOwnSave) {
    auto run = Start();
    Storage* good = run->Spawn<Storage>("Crate", "Good");
    Storage* bad = run->Spawn<Storage>("Crate", "Bad");
    good->slots.Set(0, NamedSlot("Wood", 1));
    bad->slots.Set(0, NamedSlot("Wood", 1));
    // Both chests need a stored amount of 1 before the trigger goes in, so that Bad has a last
    // save to keep.
    run->SaveAll();
    SQLite::Database file(folder.path() / "Database.sqlite", SQLite::OPEN_READWRITE);
    file.exec(
        "CREATE TRIGGER fault BEFORE INSERT ON storages WHEN NEW.storage = 'Bad' "
        "BEGIN SELECT RAISE(ABORT, 'disk on fire'); END");
    good->slots.Set(0, NamedSlot("Wood", 7));
    bad->slots.Set(0, NamedSlot("Wood", 7));

    // Starts as true, so the failure has to be reported by the call.
    bool ok = true;
    // The result counts both chests although one was refused; only ok tells whether all of them
    // were written.
    EXPECT_EQ(run->db->SaveStorages(run->world, &ok), 2u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(file.execAndGet("SELECT amount FROM storages WHERE storage = 'Good'").getInt(), 7);
    EXPECT_EQ(file.execAndGet("SELECT amount FROM storages WHERE storage = 'Bad'").getInt(), 1);
    EXPECT_TRUE(
        run->log.Contains(LogLevel::Error, "Database: SaveStorage Bad failed: disk on fire"));
}

// The periodic save's world parts are copied in the frame and written later: they store
// what the frame saw at the hand-in, even when the game changes or removes the objects in
// the same frame, before the writer gets to them.
TEST_F(WorldObjects, AQueuedSaveStoresWhatTheFrameSawAtTheHandIn) {
    auto run = Start();
    Storage* chest = run->Spawn<Storage>("Crate", "Chest");
    chest->slots.Set(1, NamedSlot("Hatchet", 1, 0, 40));
    Furnace* oven = run->Spawn<Furnace>("Oven", "Oven");
    oven->fuelSlot = NamedSlot("Wood", 5);
    Structure* wall = run->Spawn<Structure>("Wall", "Wall", {1, 0, 2}, math::Euler(0, 90, 0));
    run->Spawn<Structure>("Door", "Door", {4, 0.5f, 2});

    DatabaseWriter& writer = run->db->writer();
    // Must come before the queue calls. Otherwise the writer could finish before the world
    // changes, and the test would prove nothing about the copy.
    writer.Hold();
    run->db->QueueStorages(run->world, true);
    run->db->QueueFurnaces(run->world, true);
    run->db->QueueStructures(run->world, true);
    // One write for each kind, however many objects it covers: the two structures share one.
    EXPECT_EQ(writer.pending(), 3u);
    // From here on the world differs from the hand-in in each kind. A save that read the live
    // objects would store Wood in the chest, Berries as fuel, and a moved wall beside a third
    // structure.
    chest->slots.Set(1, NamedSlot("Wood", 9));
    chest->slots.Set(2, NamedSlot("Berries", 1));
    oven->fuelSlot = NamedSlot("Berries", 2);
    oven->resultSlot = NamedSlot("Wood", 1);
    wall->transform().SetPositionAndRotation({7, 0, 7}, math::Euler(0, 180, 0));
    run->Spawn<Structure>("Wall", "Wall", {3, 0, 3});
    run->world.Destroy(&chest->gameObject());
    run->world.Destroy(&oven->gameObject());
    run->world.Step(0.02f);
    // None of the changes above, including the spawn of another wall, made the frame wait for the
    // writer.
    EXPECT_TRUE(writer.held());

    // Each read waits for the queued save of what it reads.
    EXPECT_EQ(run->db->LoadStorage("Chest", 3),
              std::vector<ItemSlot>({{}, NamedSlot("Hatchet", 1, 0, 40), {}}));
    std::optional<Database::FurnaceSlots> furnace = run->db->LoadFurnace("Oven");
    ASSERT_TRUE(furnace);
    EXPECT_EQ((*furnace)[1], NamedSlot("Wood", 5));
    // The Wood put in the result slot came after the hand-in, so the slot must read as empty.
    EXPECT_FALSE((*furnace)[2]);
    EXPECT_EQ(run->db->LoadStructures()->size(), 2u);
    // The connection below is not the database's own and waits for no queued write, so the queue
    // has to be emptied first.
    run->db->Flush();
    SQLite::Database file(folder.path() / "Database.sqlite");
    // Returns the first column only, so the queries join the columns they check into one text per
    // row.
    auto rows = [&](const std::string& sql) {
        std::vector<std::string> found;
        SQLite::Statement query(file, sql);
        while (query.executeStep())
            found.push_back(query.getColumn(0).getString());
        return found;
    };
    EXPECT_THAT(rows("SELECT storage || ' ' || slot || ' ' || name || ' ' || amount || ' ' || "
                     "ammo || ' ' || durability FROM storages"),
                ::testing::ElementsAre("Chest 1 Hatchet 1 0 40"));
    EXPECT_THAT(rows("SELECT furnace || ' ' || slot || ' ' || name || ' ' || amount FROM furnaces"),
                ::testing::ElementsAre("Oven 1 Wood 5"));
    // CAST cuts off fractions, so y is multiplied by ten first: the door's 0.5 shows as 5. The
    // angle is rounded, since the stored value may lie just below 90.
    EXPECT_THAT(rows("SELECT name || ' ' || CAST(x AS INT) || ',' || CAST(y * 10 AS INT) || ',' "
                     "|| CAST(z AS INT) || ' ' || CAST(ROUND(yrotation) AS INT) FROM structures "
                     "ORDER BY name"),
                ::testing::ElementsAre("Door 4,5,2 0", "Wall 1,0,2 90"));
    // The numbers logged are those of the hand-in too: two structures, without the wall added
    // later.
    for (const char* line : {"saved 1 storage(s)", "saved 1 furnace(s)", "saved 2 structure(s)"})
        EXPECT_TRUE(run->log.Contains(LogLevel::Info, line)) << line;
}
