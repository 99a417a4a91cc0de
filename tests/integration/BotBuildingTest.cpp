// A bot building on a dedicated server with the default level: a piece it
// carries goes onto its hotbar, gets selected and is placed on the terrain
// through the hotbar's use command, which the server checks as for a person.
#include <gtest/gtest.h>

#include "ServerWithOneBot.h"
#include "items/Item.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "level/Structure.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"

namespace kestrow::testing {
namespace {

TEST(BotBuilding, ABotPlacesAPieceItCarriesAndUsesOneOfThem) {
    ServerWithOneBot session;
    ASSERT_NO_FATAL_FAILURE(session.Start());
    World& server = session.server;
    Bot& bot = *session.bot;
    Player* player = session.player;
    const ScriptableItem* foundation = ScriptableItem::dict().FindByName("Foundation");
    ASSERT_NE(foundation, nullptr);
    player->inventory->slots.Set(9, ItemSlot{Item(*foundation), 3});

    ASSERT_TRUE(session.StepUntil([&] { return !Structure::structures(server).empty(); }, 3000))
        << "placements sent: " << bot.building().placementsSent();
    EXPECT_EQ((*Structure::structures(server).begin())->gameObject().name(), "Foundation");
    int32_t left = 0;
    for (const auto* slots : {&player->inventory->slots, &player->hotbar->slots})
        for (int32_t i = 0; i < slots->size(); ++i)
            if ((*slots)[i].item.hash == Item(*foundation).hash) left += (*slots)[i].amount;
    EXPECT_EQ(left, 3 - static_cast<int32_t>(Structure::structures(server).size()))
        << "one piece for each placed";
}

}  // namespace
}  // namespace kestrow::testing
