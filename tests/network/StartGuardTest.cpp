/*
 * Checks that a server whose item definitions are empty or clash refuses to start and leaves its
 * data folder as it was. For each case an earlier world stores a chest in the session's server
 * folder and shuts down, and the folder's files are read into memory. The definitions are then
 * replaced by the faulty set and the start is attempted. The log must name the cause, and a second
 * reading of the folder must equal the first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/Extensions.h"
#include "items/DefinitionFolder.h"
#include "support/KestrowSession.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const std::filesystem::path& folder) {
    // Keyed by file name, so a file added, removed or changed by a single byte makes two of these
    // maps unequal.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

}  // namespace

// With the item definitions unloaded every stored slot would read as an item that no
// longer exists, and the first save would delete it: the server must not start at all.
TEST(StartGuard, AServerWithoutItemDefinitionsRefusesToStartAndLeavesTheFileAlone) {
    struct Case {
        const char* what;
        std::function<void(DefinitionFolder&)> fill;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"a duplicate definition name",
         [](DefinitionFolder& f) {
             // Both files are named Wood.json in different subfolders, so the name Wood is defined
             // twice.
             f.Resource("a/Wood.json", R"("maxStack": 50)").Resource("b/Wood.json", "");
         },
         "share a name"},
        {"an empty folder", [](DefinitionFolder&) {}, "there are no item definitions in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KestrowSession session(0);
        {
            // A world that has stored a chest's wood.
            World earlier(WorldOptions{.name = "earlier", .dataFolder = session.serverFolder()});
            DefinitionFolder good;
            good.Resource("Wood.json", R"("maxStack": 50, "maxDurability": 0)").registry();
            Database* db = earlier.CreateObject("Database")->AddComponent<Database>();
            db->Connect();
            ASSERT_TRUE(db->SaveStorage(
                {"Chest (Cabin)", {ItemSlot{Item(Extensions::GetStableHashCode("Wood"), 0, 0), 9}}},
                true));
            // Shut down before the folder is read, so that this world's own writes cannot count as
            // changes made by the refused server.
            earlier.Shutdown();
        }
        const auto before = Files(session.serverFolder());
        // Two empty maps would compare equal and prove nothing.
        ASSERT_FALSE(before.empty());

        DefinitionFolder broken;
        c.fill(broken);
        broken.registry();
        EXPECT_FALSE(session.StartServer());
        EXPECT_FALSE(session.server().server().active());
        EXPECT_TRUE(
            session.server().log->ContainsFragment(LogLevel::Error, "server cannot start: "));
        EXPECT_TRUE(session.server().log->ContainsFragment(LogLevel::Error, c.cause));
        // The refusal has to come before the database is opened, not after.
        EXPECT_FALSE(session.server().log->Contains(LogLevel::Info, "connected to database"));
        EXPECT_EQ(Files(session.serverFolder()), before) << "the database file is unchanged";
    }
}
