// Bots doing their chores against a dedicated server on the default level: they craft
// what their inventory allows and move items into a chest and back out, through the
// same commands a person's drags send.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ServerWithOneBot.h"
#include "items/CraftingRecipe.h"
#include "items/DefinitionFolder.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "level/Storage.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "player/PlayerInventory.h"
#include "player/PlayerStorageUsage.h"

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
    World& server = session.server;
    // A chest that goes with the bot wherever it wanders, on both sides, always within
    // the bot's reach (the interaction's); none until the test places it.
    GameObject* chestObject = nullptr;
    session.beforeStep = [&] {
        Player* own = Player::localPlayer(session.bot->world());
        if (!chestObject || !own) return;
        const Vector3 aside{1.5f, 0, 0};
        chestObject->transform().SetPosition(session.player->transform().position() + aside);
        for (Storage* copy : session.bot->world().FindObjectsOfType<Storage>())
            if (copy->gameObject().name() == chestObject->name())
                copy->transform().SetPosition(own->transform().position() + aside);
    };
    ASSERT_NO_FATAL_FAILURE(session.Start());
    Player* player = session.player;
    const Item flint(*ScriptableItem::dict().FindByName("Flint"));
    ASSERT_TRUE(session.StepUntil([&] { return player->inventory->Count(flint) == 1; }, 600));

    chestObject = server.Instantiate("Chest", player->transform().position());
    chestObject->SetName("Chest (Bots)");
    ASSERT_TRUE(NetworkManagerKestrow::Of(server)->server().Spawn(*chestObject));
    Storage& chest = *chestObject->GetComponent<Storage>();
    ASSERT_TRUE(session.StepUntil([&] { return chest.SlotsOccupied() > 0; }, 1500))
        << "an item went in";
    const int32_t stored = chest.SlotsOccupied();
    ASSERT_TRUE(session.StepUntil([&] { return chest.SlotsOccupied() < stored; }, 1500))
        << "and came out again";
    EXPECT_GE(session.bot->chores().craftsSent(), 1);
    EXPECT_GE(session.bot->chores().chestMovesSent(), 2);
}

}  // namespace
}  // namespace kestrow::testing
