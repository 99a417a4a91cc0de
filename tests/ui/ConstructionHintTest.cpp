// The building hints of the HUD against a real server over loopback: the rotate
// key while a building piece is selected, and why its preview is red.
#include <gtest/gtest.h>

#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "player/InteractionSession.h"
#include "player/PlayerConstruction.h"
#include "player/PlayerHotbar.h"
#include "ui/UIConstructionHotkeys.h"
#include "ui/UIConstructionRefusal.h"

using namespace kestrow;
using namespace kestrow::testing;

// Checks two construction hints on one client of a real server. The tests fill and select hotbar
// slots on the server, step until the client's own copy has followed, and then ask the hint
// functions with the client's player. Each function returns whether its hint shows and puts the
// words in the string passed to it.
TEST(ConstructionHint, NamesTheRotateKeyWhileABuildingPieceIsSelected) {
    InteractionSession session{1};
    session.Place(0, {0, 0, 0});
    const ScriptableItem* wall = ScriptableItem::dict().FindByName("Wall");
    const ScriptableItem* wood = ScriptableItem::dict().FindByName("Wood");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wood, nullptr);
    PlayerHotbar& hotbar = *session.onServer(0).hotbar;
    // Slot 0 holds an item that is no building piece and slot 1 holds one; slot 2 is left as it
    // was. The three cases below select them in turn.
    hotbar.slots.Set(0, ItemSlot{Item(*wood), 4});
    hotbar.slots.Set(1, ItemSlot{Item(*wall), 2});
    std::string text;
    struct Case {
        int32_t selected;
        bool shown;
    };
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        hotbar.Select(c.selected);
        ASSERT_TRUE(session.StepUntil(
            [&] { return session.own(0).hotbar->selection.get() == c.selected; }));
        // The selection and the slots are separate values, so the selection's arrival does not
        // prove that the walls are there yet.
        session.StepUntil([&] { return session.own(0).hotbar->slots[1].amount == 2; });
        EXPECT_EQ(UIConstructionHotkeys::Hint(session.own(0), text), c.shown) << c.selected;
    }
    hotbar.Select(1);
    // The loop ended on slot 2, where no hint shows, so slot 1 is selected again before the words
    // are compared.
    ASSERT_TRUE(
        session.StepUntil([&] { return UIConstructionHotkeys::Hint(session.own(0), text); }));
    EXPECT_EQ(text, "R - Rotate");
}

// The line under the crosshair while the preview is red: why, in a few words;
// gone while no piece is selected.
TEST(ConstructionHint, ARedPreviewSaysWhyUnderTheCrosshair) {
    InteractionSession session{1};
    session.Place(0, {0, 0, 0});
    const ScriptableItem* wall = ScriptableItem::dict().FindByName("Wall");
    ASSERT_NE(wall, nullptr);
    PlayerHotbar& hotbar = *session.onServer(0).hotbar;
    hotbar.slots.Set(1, ItemSlot{Item(*wall), 2});
    // Taken from the client's rotation, so that the box stands in the line of sight whichever way
    // the player faces. Distances count from the origin, where the player was placed.
    const Vector3 ahead = math::Forward(session.own(0).transform().rotation());
    struct Case {
        const char* what;
        int32_t selected;
        float wallAhead;  // metres to a tall box straight ahead; 0: none
        bool shown;
        std::string text;
    };
    // The order matters: the cliff stays once built, so the open ground case has to come before
    // those with a box.
    const Case cases[] = {
        {"looking level over open ground", 1, 0, true, "Nothing to stand on"},
        {"a cliff ahead beyond the building range", 1, 20, true, "Too far"},
        {"no building piece in the hand", 0, 20, false, ""},
    };
    GameObject* cliff[2] = {nullptr, nullptr};
    for (const Case& c : cases) {
        if (c.wallAhead > 0 && !cliff[0]) {
            // The box is 10 high and is raised by 5, half its height.
            const Vector3 at = ahead * c.wallAhead + Vector3(0, 5, 0);
            // Server and client are separate worlds, so each needs its own box.
            cliff[0] = AddSolidBox(session.serverWorld(), "Cliff", at, {20, 10, 1});
            cliff[1] = AddSolidBox(session.clientWorld(0), "Cliff", at, {20, 10, 1});
        }
        hotbar.Select(c.selected);
        ASSERT_TRUE(session.StepUntil(
            [&] { return session.own(0).hotbar->selection.get() == c.selected; }));
        // Between the first two cases the selection stays 1 and the wait above ends without a
        // step. These three frames are then the only ones in which the client can notice the new
        // cliff.
        session.Steps(3);
        std::string text;
        EXPECT_EQ(UIConstructionRefusal::Hint(session.own(0), text), c.shown) << c.what;
        if (c.shown) EXPECT_EQ(text, c.text) << c.what;
    }
}
