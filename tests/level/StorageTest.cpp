/*
 * Checks how storages enter their world's registry when they spawn. The world's load callback is
 * replaced by each test, then chests with a given name and size are spawned and their slots and
 * registered state are read. A storage counts as registered when its name is new and its load
 * succeeds; in the other two cases it ends up without slots.
 */
#include <gtest/gtest.h>

#include "level/Storage.h"
#include "vitals/VitalsSession.h"

using namespace kestrow;
using kestrow::testing::VitalsSession;

namespace {

nlohmann::json Chest(int size) {
    return {{"name", "Chest"},
            {"components", {{{"type", "NetworkIdentity"}}, {{"type", "Storage"}, {"size", size}}}}};
}

}  // namespace

TEST(Storages, TheFirstOfANameIsLoadedTheSecondWarnsAndHasNoSlots) {
    VitalsSession session;
    std::vector<std::string> loaded;
    // Set before the first spawn, because the storage is loaded while it spawns. The callback
    // fills the slots itself, one for each unit of size.
    Storage::registry(session.serverWorld()).load = [&](Storage& s) {
        loaded.push_back(s.name());
        for (int i = 0; i < s.size; ++i)
            s.slots.Add(ItemSlot{});
        return true;
    };
    Storage* first = session.Spawn(Chest(5))->GetComponent<Storage>();
    Storage* second = session.Spawn(Chest(5))->GetComponent<Storage>();

    // One entry shows that the callback did not run for the second chest, so the content of the
    // first is not handed out twice.
    EXPECT_EQ(loaded, std::vector<std::string>{"Chest"});
    EXPECT_TRUE(first->registered());
    EXPECT_EQ(first->slots.size(), 5);
    EXPECT_FALSE(second->registered());
    EXPECT_EQ(second->slots.size(), 0) << "nothing can go into a chest that is never saved";
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Warning,
        "A Storage with name Chest already exists. Use a different name for "
        "each Storage, otherwise it won't be saved to the Database."));
}

// The stored content could not be read: the chest is left out of the saves, or the next
// one would write it empty over the rows.
TEST(Storages, AFailedLoadKeepsTheStorageOutOfTheRegistry) {
    VitalsSession session;
    // Reports a failed load without adding slots, as when the stored rows cannot be read.
    Storage::registry(session.serverWorld()).load = [](Storage&) { return false; };
    Storage* chest = session.Spawn(Chest(3))->GetComponent<Storage>();
    EXPECT_FALSE(chest->registered());
    EXPECT_TRUE(Storage::storages(session.serverWorld()).empty());
    EXPECT_EQ(chest->slots.size(), 0);
}
