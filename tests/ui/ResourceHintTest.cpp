// The resource hint of the HUD against a real server over loopback: a
// survivor looking at a shipped tree, with and without an axe.
#include <gtest/gtest.h>

#include <string>

#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "player/InteractionSession.h"
#include "player/PlayerHotbar.h"
#include "ui/UIResourceHint.h"

using namespace kestrow;
using namespace kestrow::testing;

TEST(ResourceHint, SaysWhatWorksTheResourceUnderTheAimAndWhetherTheHeldItemDoes) {
    InteractionSession session{1};
    session.Place(0, {0, 0, 0});
    Player& own = session.own(0);
    std::string text;
    bool workable = true;
    EXPECT_FALSE(UIResourceHint::Hint(own, text, workable)) << "nothing ahead";

    struct Case {
        const char* what;
        const char* resource;
        float distance;
        const char* held;  // "" for bare hands
        bool shown, workable;
    };
    const Case cases[] = {
        {"a tree, bare hands", "Tree", 2, "", true, false},
        {"a tree, an axe in hand", "Tree", 2, "StoneAxe", true, true},
        {"a tree too far off", "Tree", 5, "StoneAxe", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& onServer = session.onServer(0);
        ItemSlot held;
        // The first character of an empty string is the terminator, so bare hands leave the slot
        // at its default, empty state.
        if (*c.held) held = ItemSlot{Item(*ScriptableItem::dict().FindByName(c.held)), 1};
        onServer.hotbar->slots.Set(0, held);
        onServer.hotbar->selection = 0;
        // The player stands at the origin, so the distance is the z coordinate: 2 is within reach
        // and 5 is not.
        GameObject* resource = session.serverWorld().Instantiate(c.resource, {0, 0, c.distance});
        ASSERT_NE(resource, nullptr);
        ASSERT_TRUE(session.net.server->Spawn(*resource));
        // The hotbar is set on the server, so the hint alone could still be judged by the item of
        // the case before. Requiring the client's slot to match rules that out. The case that
        // expects no hint uses up all 30 steps.
        const bool shown = session.StepUntil(
            [&] {
                return UIResourceHint::Hint(own, text, workable) && own.hotbar->slots[0] == held;
            },
            30);
        EXPECT_EQ(shown, c.shown);
        if (c.shown) {
            // Searching backwards from position 0 can match only at the start, so the text has to
            // begin with the resource's name.
            EXPECT_EQ(text.rfind(c.resource, 0), 0u) << text;
            EXPECT_EQ(workable, c.workable);
        }
        session.net.server->Destroy(*resource);
        // These steps let the removal reach the client, so the next case does not aim at this
        // tree.
        session.Steps(3);
    }
}
