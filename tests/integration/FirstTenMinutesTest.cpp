// The first minutes of a new character on the shipped first level, played on
// a dedicated server through the bodies of the commands a player's keys and
// drags send: pick up stone, craft a stone axe, fell the nearest tree, gather
// its wood, build a wall's worth, break a rock for stone. The walks between
// the places are not simulated step by step: the player is put at each place
// and charged the time a walk there takes, so the whole must fit ten minutes
// of play with the level's own distances, yields and cooldowns.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/DedicatedServer.h"
#include "core/Utils.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "level/ItemDrop.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/TempFolder.h"
#include "platform/net/NetworkServer.h"
#include "platform/physics/Collider.h"
#include "player/PlayerCrafting.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "player/PlayerMovement.h"
#include "player/SurvivorSession.h"
#include "player/kinds/WeaponItem.h"
#include "support/Stepping.h"
#include "vitals/Harvestable.h"
#include "vitals/Health.h"

namespace kestrow::testing {
namespace {

// A walk is never a straight line: around trees, rocks and slopes.
constexpr double kDetour = 1.5;
// Looking about for the next thing to go to, each time.
constexpr double kLookingAbout = 20;
// Opening the inventory and choosing a recipe's ingredients.
constexpr double kCrafting = 20;

struct FirstTenMinutes : ::testing::Test {
    TempFolder data;
    World server{WorldOptions{.name = "server", .dataFolder = data.path()}};
    Player* player = nullptr;
    double played = 0;  // seconds of play charged so far

    void SetUp() override {
        LaunchOptions options;
        options.port = 0;
        ASSERT_TRUE(DedicatedServer(options).Start(server));
        player = CreateSurvivor(server, "Newcomer");
        ASSERT_NE(player, nullptr);
        GameObject* start = server.FindWithTag("StartPosition");
        ASSERT_NE(start, nullptr);
        player->transform().SetPosition(start->transform().position());
        ASSERT_TRUE(NetworkManagerKestrow::Of(server)->server().Spawn(player->gameObject()));
        Wait(1);
        played = 0;
    }

    void Wait(double seconds) {
        for (double t = 0; t < seconds; t += kFrame)
            server.Step(kFrame);
        played += seconds;
    }
    int32_t Count(const std::string& item) {
        return player->inventory->Count(Item(*ScriptableItem::dict().FindByName(item)));
    }
    int32_t IndexOf(const std::string& item) {
        for (int32_t i = 0; i < player->inventory->slots.size(); ++i)
            if (player->inventory->slots[i].amount > 0 &&
                player->inventory->slots[i].item.name() == item)
                return i;
        return -1;
    }
    // Walks up to `standoff` metres short of `target`, facing it.
    void WalkTo(const Vector3& target, float standoff) {
        const Vector3 from = player->transform().position();
        Vector3 flat = target - from;
        flat.y = 0;
        const float distance = glm::length(flat);
        const Vector3 way = distance > 1e-3f ? flat / distance : Vector3(0, 0, 1);
        const Vector3 stand = Utils::RestingOnGround(player->gameObject(), target - way * standoff);
        played += kLookingAbout +
                  std::max(0.0f, distance - standoff) * kDetour / player->movement->walkSpeed;
        const float yaw = glm::degrees(std::atan2(way.x, way.z));
        player->transform().SetPositionAndRotation(stand, math::Euler(0, yaw, 0));
        Wait(0.5);
    }
    // Walks to the pick-up and presses Use with the aim on it.
    void PickUp(ItemDrop& drop) {
        const Vector3 at = drop.colliders.empty() ? drop.transform().position()
                                                  : drop.colliders[0]->bounds().center();
        WalkTo(drop.transform().position(), 1.2f);
        player->interaction->Interact(at);
        Wait(0.5);
    }
    // The nearest drop lying ready with some of `item`.
    ItemDrop* NearestDrop(const std::string& item, const std::set<ItemDrop*>& skip = {}) {
        ItemDrop* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (ItemDrop* drop : ItemDrop::enabled(server)) {
            if (skip.count(drop) || drop->hidden() || drop->amount.get() <= 0 ||
                drop->item.get().name() != item)
                continue;
            const float d =
                glm::distance(drop->transform().position(), player->transform().position());
            if (d < bestDistance) bestDistance = d, best = drop;
        }
        return best;
    }
    Harvestable* NearestResource(const std::string& name) {
        Harvestable* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (Harvestable* resource : server.FindObjectsOfType<Harvestable>()) {
            if (resource->gameObject().name().rfind(name, 0) != 0 || !resource->health ||
                resource->health->current() <= 0)
                continue;
            const float d =
                glm::distance(resource->transform().position(), player->transform().position());
            if (d < bestDistance) bestDistance = d, best = resource;
        }
        return best;
    }
    // Swings the held item at the resource as its cooldown allows; the swings.
    int Work(Harvestable& resource, float aimHeight) {
        WalkTo(resource.transform().position(), 1.1f);
        const auto* held = dynamic_cast<const WeaponItem*>(player->hotbar->GetUsableItemOrHands(0));
        const Vector3 aim = resource.transform().position() + Vector3(0, aimHeight, 0);
        int swings = 0;
        while (resource.health->current() > 0 && swings < 40) {
            player->hotbar->UseItem(0, aim);
            ++swings;
            Wait(held ? held->cooldown + 0.05 : 1);
        }
        return swings;
    }
    // Picks up every drop of `item` that appeared since `before`.
    void Gather(const std::string& item, const std::set<ItemDrop*>& before) {
        std::set<ItemDrop*> tried = before;
        while (ItemDrop* drop = NearestDrop(item, tried)) {
            tried.insert(drop);
            PickUp(*drop);
        }
    }
    std::set<ItemDrop*> DropsNow() {
        const auto& all = ItemDrop::enabled(server);
        return {all.begin(), all.end()};
    }
    void Craft(const std::string& recipe, const std::vector<std::string>& ingredients) {
        std::vector<int32_t> chosen;
        for (const std::string& item : ingredients)
            chosen.push_back(IndexOf(item));
        player->crafting->Craft(recipe, chosen);
        Wait(kCrafting);
    }
};

}  // namespace

TEST_F(FirstTenMinutes, ANewCharacterMakesAStoneAxeFellsATreeAndGetsStoneInTenMinutes) {
    ItemDrop* stones = NearestDrop("Stone");
    ASSERT_NE(stones, nullptr) << "loose stone lies about the start";
    PickUp(*stones);
    ASSERT_GE(Count("Stone"), 3);

    Craft("StoneAxe", {"Wood", "Stone", "Fiber"});
    ASSERT_EQ(Count("StoneAxe"), 1) << "the start's wood and fibre and the stone make an axe";
    player->hotbar->SwapInventoryHotbar(IndexOf("StoneAxe"), 0);
    ASSERT_EQ(player->hotbar->slots[0].item.name(), "StoneAxe");

    Harvestable* tree = NearestResource("Tree");
    ASSERT_NE(tree, nullptr);
    const int32_t woodBefore = Count("Wood");
    const std::set<ItemDrop*> before = DropsNow();
    const int chops = Work(*tree, 1.3f);
    ASSERT_EQ(tree->health->current(), 0) << "felled in " << chops << " swings";
    Gather("Wood", before);
    EXPECT_GE(Count("Wood") - woodBefore, 12) << "enough for another axe and a wall";
    Craft("Wall", {"Wood"});
    EXPECT_EQ(Count("Wall"), 1);

    Harvestable* rock = NearestResource("Rock");
    ASSERT_NE(rock, nullptr);
    const int32_t stoneBefore = Count("Stone");
    const std::set<ItemDrop*> beforeRock = DropsNow();
    const int blows = Work(*rock, 0.4f);
    ASSERT_EQ(rock->health->current(), 0) << "broken in " << blows << " swings";
    Gather("Stone", beforeRock);
    EXPECT_GT(Count("Stone"), stoneBefore);

    EXPECT_LT(played, 600) << "seconds of play";
    RecordProperty("secondsOfPlay", std::to_string(static_cast<int>(played)));
    std::printf("first minutes: %d s of play, %d swings at the tree, %d at the rock\n",
                static_cast<int>(played), chops, blows);
}

}  // namespace kestrow::testing
