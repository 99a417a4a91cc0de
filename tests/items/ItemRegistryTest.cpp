/*
 * Tests how a folder of JSON files becomes a registry of item definitions, and what is logged when
 * files are broken, clash or are missing. Most tests write files into a temporary folder, start
 * capturing the log and then ask for the registry. That order matters, because the folder builds
 * its registry on the first request and the messages appear during that build. One test loads the
 * shipped definitions instead, and the last checks that names are filled in at load.
 */
#include <gtest/gtest.h>

#include <string>

#include "DefinitionFolder.h"
#include "core/Extensions.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/LogCapture.h"

using namespace kestrow;

namespace {

// The expected error is spelled out in full because the tests compare whole lines, so a change of
// wording in the registry has to be repeated here.
std::string DuplicateNameError(const std::string& name) {
    return "Resources folder contains multiple ScriptableItems with the name " + name +
           ". If you are using subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename "
           "them to 'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead.";
}

}  // namespace

TEST(ItemRegistry, CollectsEverySubfolderAndKeysByNameHash) {
    DefinitionFolder folder;
    // The files lie at three depths, and the text file must be passed over without a message.
    folder.Resource("Wood.json", R"("maxStack": 50, "maxDurability": 0)")
        .Resource("tools/stone/Hatchet.json", R"("maxDurability": 100, "destroyable": true)")
        .Resource("food/meat.json", R"("name": "Raw Meat", "maxStack": 20, "maxDurability": 0)")
        .Write("README.txt", "not a definition");
    // Capturing has to start before registry() is called, since that call does the loading.
    LogCapture capture(Logger::Process());
    ItemRegistry& registry = folder.registry();

    ASSERT_TRUE(registry.built());
    EXPECT_EQ(registry.size(), 3u);
    EXPECT_EQ(capture.Lines().size(), 0u);
    // Find takes the hash of the name, whereas FindByName takes the name itself.
    const ScriptableItem* hatchet = registry.Find(Extensions::GetStableHashCode("Hatchet"));
    ASSERT_NE(hatchet, nullptr);
    EXPECT_EQ(hatchet->name(), "Hatchet");  // the file's stem
    EXPECT_EQ(hatchet->maxStack, 1);
    EXPECT_EQ(hatchet->maxDurability, 100);
    EXPECT_TRUE(hatchet->destroyable);
    // An explicit name wins over the file name.
    EXPECT_NE(registry.FindByName("Raw Meat"), nullptr);
    EXPECT_EQ(registry.FindByName("meat"), nullptr);
    EXPECT_EQ(registry.Find(Extensions::GetStableHashCode("Stone")), nullptr);
}

TEST(ItemRegistry, ReadsEveryFieldAndKeepsDefaultsForAbsentOnes) {
    DefinitionFolder folder;
    // A tool tip given as an array is joined with line breaks. The {NAME} placeholder stays in the
    // stored field as written.
    folder.Resource("Torch.json", R"("maxStack": 1, "maxDurability": 300, "destroyable": true,
        "toolTip": ["{NAME}", "Lights the way."], "image": "icons/torch", "drop": "TorchDrop",
        "modelPrefab": "TorchModel")");
    // With no fields the file holds nothing but its kind, so what the pebble reports are the
    // defaults: stack 1, durability 1000, not destroyable, no tool tip.
    folder.Resource("Pebble.json", "");
    const ScriptableItem* torch = folder.registry().FindByName("Torch");
    const ScriptableItem* pebble = folder.registry().FindByName("Pebble");
    ASSERT_TRUE(torch && pebble);
    EXPECT_EQ(torch->toolTip, "{NAME}\nLights the way.");
    EXPECT_EQ(torch->image, "icons/torch");
    EXPECT_EQ(torch->drop, "TorchDrop");
    EXPECT_EQ(torch->modelPrefab, "TorchModel");
    EXPECT_EQ(pebble->maxStack, 1);
    EXPECT_EQ(pebble->maxDurability, 1000);
    EXPECT_FALSE(pebble->destroyable);
    EXPECT_EQ(pebble->toolTip, "");
}

TEST(ItemRegistry, SkipsABrokenFileWithAnErrorNamingItAndLoadsTheRest) {
    struct Case {
        const char* content;
        const char* reason;  // fragment of the error line
    };
    // The cases run from text that is not JSON, through a wrong top level and a missing, mistyped
    // or unknown kind, to single fields of the wrong type. Numbers are not converted: 2.5 is
    // refused for an integer and 1 for a boolean. A name of blanks is an error too, and does not
    // fall back to the file name.
    const Case cases[] = {
        {R"({"kind": "ScriptableItem", "maxStack": )", "parse error"},
        {R"(["ScriptableItem"])", "must be a JSON object"},
        {R"({"maxStack": 5})", "\"kind\""},
        {R"({"kind": 3})", "\"kind\""},
        {R"({"kind": "Scriptable"})", "unknown kind \"Scriptable\""},
        {R"({"kind": "ScriptableItem", "maxStack": "many"})", "\"maxStack\""},
        {R"({"kind": "ScriptableItem", "maxStack": 2.5})", "\"maxStack\""},
        {R"({"kind": "ScriptableItem", "destroyable": 1})", "\"destroyable\""},
        {R"({"kind": "ScriptableItem", "toolTip": ["line", 2]})", "\"toolTip\""},
        {R"({"kind": "ScriptableItem", "name": "  "})", "\"name\""},
        {R"({"kind": "ScriptableItem", "name": 7})", "\"name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Folder and capture are new for each case, so exactly one definition and one error are
        // expected every time.
        DefinitionFolder folder;
        folder.Resource("Good.json", R"("maxStack": 5, "maxDurability": 0)")
            .Write("sub/Broken.json", c.content);
        LogCapture capture(Logger::Process());
        ItemRegistry& registry = folder.registry();

        EXPECT_TRUE(registry.built());
        EXPECT_EQ(registry.size(), 1u);
        EXPECT_NE(registry.FindByName("Good"), nullptr);
        auto errors = capture.Texts(LogLevel::Error);
        // An ASSERT, because the checks below read errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find((folder.path() / "sub" / "Broken.json").string()),
                  std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

TEST(ItemRegistry, MissingFolderIsReportedAndGivesAnEmptyRegistry) {
    LogCapture capture(Logger::Process());
    // The registry is made directly here, since DefinitionFolder would create its folder.
    ItemRegistry registry(std::filesystem::temp_directory_path() / "kestrow-no-such-folder");
    // A missing folder still counts as built, only empty, with the error in the log as the sign.
    // Duplicate names, in contrast, leave a registry unbuilt.
    EXPECT_TRUE(registry.Build());
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_TRUE(capture.ContainsFragment(LogLevel::Error, "kestrow-no-such-folder"));
}

TEST(ItemRegistry, ValidationResetsDurabilityOfStackableItemsWithAWarning) {
    DefinitionFolder folder;
    folder.Resource("Arrow.json", R"("maxStack": 30, "maxDurability": 100)")
        .Resource("Bow.json", R"("maxStack": 1, "maxDurability": 100)")
        .Resource("Rope.json", R"("maxStack": 10, "maxDurability": 0)");
    LogCapture capture(Logger::Process());
    ItemRegistry& registry = folder.registry();

    // Only the arrow breaks the rule, with a stack of 30 and a durability of 100. The bow may keep
    // its 100 because its stack is 1, and the rope is already at 0, so a single warning is
    // expected.
    EXPECT_EQ(registry.FindByName("Arrow")->maxDurability, 0);
    EXPECT_EQ(registry.FindByName("Bow")->maxDurability, 100);
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              std::vector<std::string>{"Arrow maxDurability was reset to 0 because it's not "
                                       "stackable. Set maxStack to 1 if you want to use "
                                       "durability."});
}

TEST(ItemRegistry, DuplicateNamesKeepItUnbuiltUntilTheFolderIsFixed) {
    DefinitionFolder folder;
    // Two clashes of different kinds: Ring comes from the same file name in two folders, and Axe
    // from a file name that meets another file's explicit name.
    folder.Resource("Warrior/Ring.json", "")
        .Resource("Archer/Ring.json", "")
        .Resource("Axe.json", "")
        .Resource("Archer/Bow.json", R"("name": "Axe")");
    LogCapture capture(Logger::Process());
    ItemRegistry& registry = folder.registry();

    EXPECT_FALSE(registry.built());
    // One clash is enough to withhold the whole registry, including definitions whose names were
    // accepted.
    EXPECT_EQ(registry.size(), 0u);
    // Files load in path order: Archer/Bow (Axe), Archer/Ring, Axe, Warrior/Ring.
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{DuplicateNameError("Axe"), DuplicateNameError("Ring")}));

    // Every access collects again; lookups meanwhile find nothing and crash nothing.
    capture.Clear();
    // dict() reaches this registry through the folder's scope. As it is still unbuilt, the access
    // collects again, which is why the two errors are logged once more.
    EXPECT_EQ(ScriptableItem::dict().size(), 0u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    // An item whose definition cannot be found answers with null.
    EXPECT_EQ(Item(1, 0, 0).TryData(), nullptr);

    // The new stem becomes the item's name, which settles the Ring clash. Removing Bow.json
    // settles the one over Axe.
    std::filesystem::rename(folder.path() / "Warrior" / "Ring.json",
                            folder.path() / "Warrior" / "(Warrior)Ring.json");
    std::filesystem::remove(folder.path() / "Archer" / "Bow.json");
    capture.Clear();
    // This access does the rebuild, with no explicit call to Build. Left are Archer/Ring, Axe and
    // Warrior/(Warrior)Ring, which makes three.
    EXPECT_EQ(ScriptableItem::dict().size(), 3u);
    EXPECT_TRUE(registry.built());
    EXPECT_EQ(capture.Lines().size(), 0u);
    EXPECT_NE(registry.FindByName("(Warrior)Ring"), nullptr);
}

TEST(ItemRegistry, DifferentNamesWithTheSameHashAreReportedAndTheFirstKeepsIt) {
    DefinitionFolder folder;
    folder.Resource("Aa.json", "").Resource("BB.json", "");  // both hash to 24215
    LogCapture capture(Logger::Process());
    ItemRegistry& registry = folder.registry();

    // Unlike equal names, equal hashes do not hold up the build. The first file in path order
    // keeps the hash and the other definition cannot be looked up.
    EXPECT_TRUE(registry.built());
    EXPECT_EQ(registry.Find(24215)->name(), "Aa");
    EXPECT_EQ(registry.FindByName("BB"), nullptr);
    EXPECT_TRUE(capture.ContainsFragment(LogLevel::Error, "Aa and BB have the same name hash"));
}

TEST(ItemRegistry, ShippedDefinitionsLoadWithoutProblems) {
    LogCapture capture(Logger::Process());
    // This reads the game's real content folder, so a faulty or clashing item file there fails
    // this test.
    ItemRegistry shipped(ContentFolder() / "items");
    ASSERT_TRUE(shipped.Build());
    EXPECT_GE(shipped.size(), 5u);
    for (const auto& [hash, definition] : shipped.entries())
        EXPECT_FALSE(definition->toolTip.empty()) << definition->name();
    // No line of any level may be logged, so even a durability warning counts as a problem.
    EXPECT_EQ(capture.Lines().size(), 0u);
}

// Workers (the database writer, the replay) read definitions beside the frame, so a
// definition must be complete when handed out: nothing may be filled on first read.
TEST(ItemRegistry, HandsOutDefinitionsWhoseNamesAreFilledAtLoad) {
    DefinitionFolder folder;
    folder.Resource("Wood.json", "").Resource("food/meat.json", R"("name": "Raw Meat")");
    const ItemRegistry& registry = folder.registry();
    ASSERT_EQ(registry.size(), 2u);
    for (const auto& [hash, definition] : registry.entries()) {
        EXPECT_FALSE(definition->cachedName.empty()) << definition->assetName();
        EXPECT_EQ(definition->cachedName, definition->assetName());
        // Comparing addresses shows that name() returns the stored string itself and not one made
        // at the time of the call, so reading it from several threads changes nothing.
        EXPECT_EQ(&definition->name(), &definition->cachedName);
    }
    // A definition made in code and never loaded answers with its asset name and
    // writes nothing into itself.
    ScriptableItem unloaded;
    unloaded.SetAssetName("Pebble");
    EXPECT_EQ(unloaded.name(), "Pebble");
    // Checked after name() was called, to prove that the call did not fill the cache.
    EXPECT_TRUE(unloaded.cachedName.empty());
}
