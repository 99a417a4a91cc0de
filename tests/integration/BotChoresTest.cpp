// Bots doing their chores against a dedicated server on the default level: they craft
// what their inventory allows and move items into a chest and back out, through the
// same commands a person's drags send.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/Bot.h"
#include "app/DedicatedServer.h"
#include "items/CraftingRecipe.h"
#include "items/DefinitionFolder.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/TempFolder.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "player/PlayerInventory.h"
#include "player/PlayerStorageUsage.h"
#include "world/Storage.h"
#include "FrameStep.h"

namespace kestrow::testing {
namespace {


TEST(BotChores, ABotCraftsWhatItCanAndPutsItemsIntoAChestAndTakesThemOut) {
    // Two fiber make one flint; the survivor starts with three fiber.
    DefinitionFolder recipes;
    recipes.Write("Twine.json", R"({"kind": "CraftingRecipe", "result": "Flint",
        "ingredients": [{"item": "Fiber", "amount": 2}]})");
    RecipeRegistry<CraftingRecipe> registry(recipes.path());
    RecipeRegistry<CraftingRecipe>::Scope scope(registry);

    TempFolder serverData, botData;
    World server{WorldOptions{.name = "server", .dataFolder = serverData.path()}};
    LaunchOptions options;
    options.port = 0;
    ASSERT_TRUE(DedicatedServer(options).Start(server));
    BotOptions botOptions;
    botOptions.port = NetworkManagerKestrow::Of(server)->server().port();
    botOptions.dataFolder = botData.path();
    Bot bot(1, botOptions);
    ASSERT_TRUE(bot.Start());
    // A chest that goes with the bot wherever it wanders, on both sides, always within
    // the bot's reach (the interaction's); none until the test places it.
    GameObject* chestObject = nullptr;
    auto follow = [&] {
        Player* own = Player::localPlayer(bot.world());
        if (!chestObject || !own) return;
        const Vector3 aside{1.5f, 0, 0};
        chestObject->transform().SetPosition(
            Player::onlinePlayers(server).at("bot1")->transform().position() + aside);
        for (Storage* copy : bot.world().FindObjectsOfType<Storage>())
            if (copy->gameObject().name() == chestObject->name())
                copy->transform().SetPosition(own->transform().position() + aside);
    };
    auto step = [&] {
        follow();
        server.Step(kFrame);
        bot.Step(kFrame);
    };
    auto stepUntil = [&](auto done, int cap) {
        for (int i = 0; i < cap && !done(); ++i)
            step();
        return done();
    };
    ASSERT_TRUE(stepUntil([&] { return bot.inWorld() && Player::localPlayer(bot.world()); }, 1500));
    Player* player = Player::onlinePlayers(server).at("bot1");
    const Item flint(*ScriptableItem::dict().FindByName("Flint"));
    ASSERT_TRUE(stepUntil([&] { return player->inventory->Count(flint) == 1; }, 600));

    chestObject = server.Instantiate("Chest", player->transform().position());
    chestObject->SetName("Chest (Bots)");
    ASSERT_TRUE(NetworkManagerKestrow::Of(server)->server().Spawn(*chestObject));
    Storage& chest = *chestObject->GetComponent<Storage>();
    ASSERT_TRUE(stepUntil([&] { return chest.SlotsOccupied() > 0; }, 1500)) << "an item went in";
    const int32_t stored = chest.SlotsOccupied();
    ASSERT_TRUE(stepUntil([&] { return chest.SlotsOccupied() < stored; }, 1500))
        << "and came out again";
    EXPECT_GE(bot.chores().craftsSent(), 1);
    EXPECT_GE(bot.chores().chestMovesSent(), 2);
}

}  // namespace
}  // namespace kestrow::testing
