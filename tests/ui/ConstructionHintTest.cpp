// The building hint of the HUD against a real server over loopback: shown with
// the rotate key while a building piece is selected, hidden otherwise.
#include <gtest/gtest.h>

#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "player/InteractionSession.h"
#include "player/PlayerConstruction.h"
#include "player/PlayerHotbar.h"
#include "ui/UIConstructionHotkeys.h"

using namespace kestrow;
using namespace kestrow::testing;

TEST(ConstructionHint, NamesTheRotateKeyWhileABuildingPieceIsSelected) {
    InteractionSession session{1};
    session.Place(0, {0, 0, 0});
    const ScriptableItem* wall = ScriptableItem::dict().FindByName("Wall");
    const ScriptableItem* wood = ScriptableItem::dict().FindByName("Wood");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wood, nullptr);
    PlayerHotbar& hotbar = *session.onServer(0).hotbar;
    // Slot 0 holds a plain material and slot 1 the building piece. Slot 2 is not filled here and
    // stands for a selection without a piece.
    hotbar.slots.Set(0, ItemSlot{Item(*wood), 4});
    hotbar.slots.Set(1, ItemSlot{Item(*wall), 2});
    std::string text;
    struct Case {
        int32_t selected;
        bool shown;
    };
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        hotbar.Select(c.selected);
        // The selection is made on the server but Hint reads the client's player, so the client's
        // copy has to catch up first.
        ASSERT_TRUE(session.StepUntil(
            [&] { return session.own(0).hotbar->selection.get() == c.selected; }));
        // The slots may arrive apart from the selection. Without this wait the case of slot 1
        // could be judged while the client still sees no wall there.
        session.StepUntil([&] { return session.own(0).hotbar->slots[1].amount == 2; });
        EXPECT_EQ(UIConstructionHotkeys::Hint(session.own(0), text), c.shown) << c.selected;
    }
    // The loop ended on slot 2, so the wall is selected again, and the wait ends with the call
    // that fills the text.
    hotbar.Select(1);
    ASSERT_TRUE(
        session.StepUntil([&] { return UIConstructionHotkeys::Hint(session.own(0), text); }));
    EXPECT_EQ(text, "R - Rotate");
}
