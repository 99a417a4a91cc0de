// Bots doing their chores against a dedicated server on the default level: they craft
// what their inventory allows and move items into a chest and back out, through the
// same commands a person's drags send.
#include <gtest/gtest.h>

#include "ServerWithOneBot.h"
#include "items/CraftingRecipe.h"
#include "items/DefinitionFolder.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/net/NetworkServer.h"
#include "player/PlayerInventory.h"
#include "player/PlayerStorageUsage.h"
#include "world/Storage.h"

namespace kestrow::testing {
namespace {

TEST(BotChores, ABotCraftsWhatItCanAndPutsItemsIntoAChestAndTakesThemOut) {
    // Two fiber make one flint; the survivor starts with three fiber.
    DefinitionFolder recipes;
    recipes.Write("Twine.json", R"({"kind": "CraftingRecipe", "result": "Flint",
        "ingredients": [{"item": "Fiber", "amount": 2}]})");
    RecipeRegistry<CraftingRecipe> registry(recipes.path());
    RecipeRegistry<CraftingRecipe>::Scope scope(registry);

    ServerWithOneBot session;
    ASSERT_NO_FATAL_FAILURE(session.Start());
    World& server = session.server;
    Bot& bot = *session.bot;
    Player* player = session.player;
    const Item flint(*ScriptableItem::dict().FindByName("Flint"));
    ASSERT_TRUE(session.StepUntil([&] { return player->inventory->Count(flint) == 1; }, 600));

    // A chest the bot can reach wherever it wanders.
    GameObject* chestObject = server.Instantiate("Chest", player->transform().position());
    chestObject->SetName("Chest (Bots)");
    ASSERT_TRUE(NetworkManagerKestrow::Of(server)->server().Spawn(*chestObject));
    player->storageUsage->range = 1000;
    Player::localPlayer(bot.world())->storageUsage->range = 1000;
    Storage& chest = *chestObject->GetComponent<Storage>();
    ASSERT_TRUE(session.StepUntil([&] { return chest.SlotsOccupied() > 0; }, 1500))
        << "an item went in";
    const int32_t stored = chest.SlotsOccupied();
    ASSERT_TRUE(session.StepUntil([&] { return chest.SlotsOccupied() < stored; }, 1500))
        << "and came out again";
    EXPECT_GE(bot.chores().craftsSent(), 1);
    EXPECT_GE(bot.chores().chestMovesSent(), 2);
}

}  // namespace
}  // namespace kestrow::testing
