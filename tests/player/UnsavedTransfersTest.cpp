// Which players and containers a logout must save together: everything linked to the
// leaving player by moves since the last save, directly or through others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "player/UnsavedTransfers.h"

namespace kestrow {
namespace {

using Kind = UnsavedTransfers::Kind;

// Treats players and containers as a graph joined by the noted moves. A logout takes the whole
// connected group, since saving one side of a move alone could double or lose items.
TEST(UnsavedTransfers, ALogoutTakesEveryPlayerAndContainerLinkedToItAndNoOther) {
    struct Note {
        const char* player;
        Kind kind;
        const char* container;
    };
    struct Case {
        const char* what;
        std::vector<Note> notes;
        UnsavedTransfers::Linked ann;  // what Ann's logout saves
    };
    // In the chain, Cy never touched chest A but is reached from Ann through A, Bo and B. In the
    // shared chest case Cy moved something as well, yet only into Other, so Cy stays out. In the
    // last case the equal name Box must not join Ann to Bo, because the kind is part of a
    // container's identity.
    const std::vector<Case> cases = {
        {"nothing moved", {}, {{"Ann"}, {}, {}}},
        {"a chest and a furnace",
         {{"Ann", Kind::Storage, "Chest"}, {"Ann", Kind::Furnace, "Oven"}},
         {{"Ann"}, {"Chest"}, {"Oven"}}},
        {"a chest shared with Bo, whose own furnace comes too",
         {{"Ann", Kind::Storage, "Chest"},
          {"Bo", Kind::Storage, "Chest"},
          {"Bo", Kind::Furnace, "Oven"},
          {"Cy", Kind::Storage, "Other"}},
         {{"Ann", "Bo"}, {"Chest"}, {"Oven"}}},
        {"a chain through two chests",
         {{"Ann", Kind::Storage, "A"},
          {"Bo", Kind::Storage, "A"},
          {"Bo", Kind::Storage, "B"},
          {"Cy", Kind::Storage, "B"}},
         {{"Ann", "Bo", "Cy"}, {"A", "B"}, {}}},
        {"a chest and a furnace of one name are two containers",
         {{"Ann", Kind::Storage, "Box"}, {"Bo", Kind::Furnace, "Box"}},
         {{"Ann"}, {"Box"}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that no notes carry over from the one before.
        World world({.name = "server"});
        UnsavedTransfers& transfers = UnsavedTransfers::Of(world);
        for (const Note& note : c.notes)
            transfers.Note(note.player, note.kind, note.container);
        const UnsavedTransfers::Linked linked = transfers.LinkedTo("Ann");
        EXPECT_EQ(linked.players, c.ann.players);
        EXPECT_EQ(linked.storages, c.ann.storages);
        EXPECT_EQ(linked.furnaces, c.ann.furnaces);
        // Saved together, they are linked to nothing any more; the others keep theirs.
        transfers.Forget(linked);
        EXPECT_EQ(transfers.LinkedTo("Ann").storages.size(), 0u);
        for (const Note& note : c.notes) {
            bool saved = false;
            for (const std::string& player : linked.players)
                saved = saved || player == note.player;
            const UnsavedTransfers::Linked left = transfers.LinkedTo(note.player);
            // A player outside the saved group must still have a link left, such as Cy with Other;
            // forgetting more than the group would drop a move that has not been saved.
            if (!saved) EXPECT_FALSE(left.storages.empty() && left.furnaces.empty());
        }
    }
}

}  // namespace
}  // namespace kestrow
