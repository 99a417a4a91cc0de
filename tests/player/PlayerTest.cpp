/*
 * Checks how a Survivor is built from its template, how the registries of online and local players
 * follow spawning and destruction, and how cooldowns, logout delay, animation and first-person
 * drawing behave on a server, a client and a host. The Players fixture joins Alice and Bob to one
 * server and keeps both the server's objects and the copies on Alice's client. These live in
 * separate worlds, so a change on the server shows on a client only after the session has been
 * stepped; the tests therefore write on one side, step until a condition holds, and then compare.
 * The remaining tests build a smaller or different setup of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SurvivorSession.h"
#include "core/Extensions.h"
#include "items/ScriptableItem.h"
#include "platform/animation/Animator.h"
#include "platform/net/RecordingManager.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShape.h"
#include "player/CombatLogoutDelay.h"
#include "player/PlayerLook.h"
#include "support/NetSession.h"
#include "support/WorldStepper.h"
#include "vitals/Combat.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"
#include "vitals/OnlinePlayerEntities.h"
#include "vitals/Temperature.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Gives one text per slot, such as Woodx5, and an empty text for amount 0 whatever item the slot
// still names. Empty slots keep their place, so a comparison covers positions and container size
// as well.
std::vector<std::string> Names(const std::vector<ItemSlot>& slots) {
    std::vector<std::string> names;
    for (const ItemSlot& slot : slots)
        names.push_back(slot.amount == 0 ? ""
                                         : slot.item.name() + "x" + std::to_string(slot.amount));
    return names;
}

// A server and two clients; Alice plays on client 0, Bob on client 1.
struct Players : ::testing::Test {
    NetSession session{2};
    Player* alice = nullptr;  // the server's objects
    Player* bob = nullptr;
    Player* alicesOwn = nullptr;  // client 0's copies
    Player* bobSeenByAlice = nullptr;

    // The server and clients must be running before anyone joins. The client copies are awaited by
    // netId, which is the same for the server's object and its copies, because a spawn needs some
    // steps to arrive.
    void SetUp() override {
        ASSERT_TRUE(session.StartAll());
        alice = Join(0, "Alice");
        bob = Join(1, "Bob");
        alicesOwn = session.AwaitOnClient<Player>(0, alice->netId());
        bobSeenByAlice = session.AwaitOnClient<Player>(0, bob->netId());
        ASSERT_TRUE(alicesOwn && bobSeenByAlice);
    }
    // Uses EXPECT because the fatal ASSERT macros of GoogleTest cannot be used in a function that
    // returns a value.
    Player* Join(int client, const std::string& name) {
        Player* player = JoinSurvivor(session, client, name);
        EXPECT_NE(player, nullptr);
        return player;
    }
    World& aliceWorld() { return session.clientWorld(0); }
};

}  // namespace

TEST(Survivor, TheClassTemplateWiresItsComponentsAndItsDefaults) {
    World world{{.name = "lobby"}};
    // Attached before the player is created, so that errors logged while the template is being
    // built are counted.
    LogCapture log(world.log());
    Player* player = CreateSurvivor(world, "Carol");
    ASSERT_NE(player, nullptr);
    GameObject& object = player->gameObject();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // The player's references must point at the components of its own object, and the containers
    // must point at each other; a wrong link in the template would show here and not as a distant
    // null.
    EXPECT_EQ(player->health, object.GetComponent<Health>());
    EXPECT_EQ(player->combat, object.GetComponent<Combat>());
    EXPECT_EQ(player->hydration, object.GetComponent<Hydration>());
    EXPECT_EQ(player->nutrition, object.GetComponent<Nutrition>());
    EXPECT_EQ(player->temperature, object.GetComponent<Temperature>());
    EXPECT_EQ(player->endurance, object.GetComponent<Endurance>());
    EXPECT_EQ(player->controller, object.GetComponent<CharacterController>());
    EXPECT_EQ(player->animator, object.GetComponent<Animator>());
    EXPECT_EQ(player->combat->entity, player);
    EXPECT_EQ(player->inventory->player, player);
    EXPECT_EQ(player->equipment->health, player->health);
    EXPECT_EQ(player->equipment->inventory, player->inventory);
    EXPECT_EQ(player->hotbar->inventory, player->inventory);
    EXPECT_EQ(player->hotbar->equipment, player->equipment);

    // Ten inventory slots, two of them filled. Empty slots are real entries in the list, so
    // index-based commands can address them.
    EXPECT_EQ(Names(player->inventory->slots.items()),
              (std::vector<std::string>{"Woodx5", "Fiberx3", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(Names(player->equipment->slots.items()),
              (std::vector<std::string>{"LeatherCapx1", "ClothShirtx1", "", ""}));
    EXPECT_EQ(player->hotbar->slots.size(), 10);
    EXPECT_EQ(player->hotbar->selection.get(), 0);
    // The worn cap and shirt count towards health through the bonus interface.
    EXPECT_EQ(player->health->max(), 100 + 5 + 5);
}

TEST(PlayerContainers, DefaultItemsFromATemplateAreCheckedAndZeroMeansOne) {
    World world{{.name = "authoring"}};
    LogCapture log(world.log());
    // Three containers, each with a different trait: an amount of 0 beside a missing amount, an
    // item name that no definition has, and an equipment layout where just the first slot has a
    // default.
    world.templates().Add(
        "Packs", {{"name", "Packs"},
                  {"components",
                   {{{"type", "PlayerInventory"},
                     {"size", 3},
                     {"defaultItems", {{{"item", "Wood"}, {"amount", 0}}, {{"item", "Stone"}}}}},
                    {{"type", "PlayerHotbar"}, {"size", 2}, {"defaultItems", {"Nope"}}},
                    {{"type", "PlayerEquipment"},
                     {"slotInfo",
                      {{{"requiredCategory", "Head"}, {"defaultItem", {{"item", "Wood"}}}},
                       {{"requiredCategory", "Feet"}}}}}}}});
    GameObject* packs = world.Instantiate("Packs");
    ASSERT_NE(packs, nullptr);
    // The defaults are asked for directly, since instantiating the template does not fill the slot
    // lists; CreateSurvivor does that as a separate step.
    EXPECT_EQ(Names(packs->GetComponent<PlayerInventory>()->DefaultSlots()),
              (std::vector<std::string>{"Woodx1", "Stonex1", ""}));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "PlayerHotbar.defaultItems"));
    EXPECT_EQ(Names(packs->GetComponent<PlayerHotbar>()->DefaultSlots()),
              (std::vector<std::string>{"", ""}))
        << "a bad field keeps its default, the rest builds";
    // The number of slots follows slotInfo, as no size is given. Wood is accepted as the default
    // of the Head slot, so the category is not applied to defaults.
    EXPECT_EQ(Names(packs->GetComponent<PlayerEquipment>()->DefaultSlots()),
              (std::vector<std::string>{"Woodx1", ""}));
}

TEST_F(Players, TheServerKnowsWhoIsOnlineAndEachClientItsOwnPlayer) {
    EXPECT_EQ(Player::onlinePlayers(session.serverWorld()),
              (std::map<std::string, Player*>{{"Alice", alice}, {"Bob", bob}}));
    EXPECT_EQ(session.serverWorld().registry<OnlinePlayerEntities>().Players().size(), 2u);
    EXPECT_TRUE(Player::onlinePlayers(aliceWorld()).empty()) << "filled on the server only";
    EXPECT_EQ(Player::localPlayer(aliceWorld()), alicesOwn);
    // The server holds both players but plays none of them, so it has no local player.
    EXPECT_EQ(Player::localPlayer(session.serverWorld()), nullptr);

    // True just for the copy that its own client controls: Bob's copy on Alice's client and the
    // server's Alice both fail the test.
    EXPECT_TRUE(alicesOwn->isNonHostLocalPlayer());
    EXPECT_FALSE(bobSeenByAlice->isNonHostLocalPlayer());
    EXPECT_FALSE(alice->isNonHostLocalPlayer());

    session.server->Destroy(alice->gameObject());
    // Waits until Alice's client has lost its local player while Bob's copy is still there, so the
    // destruction must clear that one entry and leave the other player alone.
    ASSERT_TRUE(session.StepUntil([&] {
        return session.OnClient<Player>(0, bob->netId()) && !Player::localPlayer(aliceWorld());
    }));
    EXPECT_EQ(Player::onlinePlayers(session.serverWorld()).count("Alice"), 0u);
}

TEST(PlayerRegistry, DestroyingAnOldPlayerKeepsTheNewerOneOfTheSameName) {
    // No clients are needed: spawning on a listening server is enough to enter a player in the
    // online registry.
    NetSession session{0};
    ASSERT_TRUE(session.Listen());
    auto spawn = [&] {
        Player* player = CreateSurvivor(session.serverWorld(), "Alice");
        EXPECT_TRUE(session.server->Spawn(player->gameObject()));
        return player;
    };
    Player* old = spawn();
    Player* reconnected = spawn();
    // A reference to the live registry, so the later checks see each change without asking again.
    auto& online = Player::onlinePlayers(session.serverWorld());
    EXPECT_EQ(online.at("Alice"), reconnected) << "the newer start overwrites";

    // The entry under this name now belongs to the newer player. The old one may remove it only if
    // it still points to itself; removing by name alone would take a connected player offline.
    session.server->Destroy(old->gameObject());
    session.Step();
    ASSERT_EQ(online.count("Alice"), 1u);
    EXPECT_EQ(online.at("Alice"), reconnected);

    // The newer player does own the entry, so this time it must go.
    session.server->Destroy(reconnected->gameObject());
    session.Step();
    EXPECT_TRUE(online.empty());
}

TEST_F(Players, APureClientPredictsItsCooldownAndThePredictionWinsUntilItEnds) {
    // Called on the client's own copy, which keeps the cooldown in a local prediction because the
    // replicated collection is the server's to write.
    alicesOwn->SetItemCooldown("Potion", 5);
    EXPECT_NEAR(alicesOwn->GetItemCooldown("Potion"), 5.0f, 1e-4f) << "at once, before any answer";
    EXPECT_TRUE(alicesOwn->itemCooldowns.empty()) << "a prediction, not a replicated write";
    EXPECT_EQ(alicesOwn->GetItemCooldown("Elixir"), 0.0f) << "never set";

    alice->SetItemCooldown("Potion", 20);  // the server's own, later answer
    const int32_t key = Extensions::GetStableHashCode("Potion");
    // Waits until the server's value has arrived, so that both values are present when the next
    // check asks which one counts. Without the prediction's priority it would read close to 20.
    ASSERT_TRUE(session.StepUntil([&] { return alicesOwn->itemCooldowns.Contains(key); }));
    EXPECT_LE(alicesOwn->GetItemCooldown("Potion"), 5.0f) << "the prediction wins";

    // The 5 second prediction is over, while the server's cooldown has about 14 seconds left. The
    // client still reads 0, so an ended prediction is not replaced by the replicated value.
    session.StepFor(5.5);
    EXPECT_EQ(alicesOwn->GetItemCooldown("Potion"), 0.0f) << "expired, though the server's runs";
    EXPECT_GT(alice->GetItemCooldown("Potion"), 10.0f);
}

TEST_F(Players, CooldownsOfOtherPlayersAreTheServersToWrite) {
    // Bob's copy is not this client's local player, so nothing is predicted. The call goes to the
    // replicated collection, which refuses the write with a warning and stays empty.
    bobSeenByAlice->SetItemCooldown("Potion", 5);
    EXPECT_TRUE(bobSeenByAlice->itemCooldowns.empty());
    EXPECT_TRUE(bobSeenByAlice->itemCooldownsPrediction.empty());
    EXPECT_TRUE(session.clientLog(0).ContainsFragment(
        LogLevel::Warning, "only the server changes replicated collections"));
    EXPECT_EQ(bobSeenByAlice->GetItemCooldown("Potion"), 0.0f);
}

TEST_F(Players, ServerCooldownsReachEveryObserverWithTheirNotifications) {
    Player* aliceSeenByBob = session.OnClient<Player>(1, alice->netId());
    ASSERT_NE(aliceSeenByBob, nullptr);
    std::vector<int32_t> notified;
    // Set before the server writes, or the notification could be missed. Just the key is recorded,
    // which is the stable hash of the category name.
    aliceSeenByBob->itemCooldowns.callback = [&](auto, int32_t key, double) {
        notified.push_back(key);
    };
    alice->SetItemCooldown("Bandage", 3);
    ASSERT_TRUE(session.StepUntil([&] { return !notified.empty(); }));
    // Comparing the whole list also shows that one write gives one notification.
    EXPECT_EQ(notified, std::vector<int32_t>{Extensions::GetStableHashCode("Bandage")});
    EXPECT_GT(aliceSeenByBob->GetItemCooldown("Bandage"), 2.0f);
    EXPECT_LE(aliceSeenByBob->GetItemCooldown("Bandage"), 3.0f);
}

TEST_F(Players, LogoutWaitsOutTheCombatDelayAndNeverGoesNegative) {
    World& server = session.serverWorld();
    // The delay is a setting of the server's world, fixed here so that the sums below do not
    // depend on its default.
    server.registry<CombatLogoutDelay>().seconds = 8;
    const double fought = server.time();
    alice->combat->lastCombatTime = fought;
    EXPECT_DOUBLE_EQ(alice->allowedLogoutTime(), fought + 8);
    EXPECT_DOUBLE_EQ(alice->remainingLogoutTime(), 8.0);
    session.StepFor(3);
    // Computed from the server's clock instead of a plain 5, because whole frames need not add up
    // to exactly 3 seconds.
    EXPECT_DOUBLE_EQ(alice->remainingLogoutTime(), fought + 8 - server.time());
    // Nine seconds have now passed against a delay of 8, so the plain difference would be about
    // -1. It is cut to 0, which is why an exact comparison works.
    session.StepFor(6);
    EXPECT_EQ(alice->remainingLogoutTime(), 0.0);
}

TEST_F(Players, ClientsAnimateEveryControllerOfThePlayerAndTheServerDoesNot) {
    // Hung below the player after it has spawned, as a weapon would be, so a list of animators
    // gathered once at the start would not contain it.
    auto* extra =
        aliceWorld().CreateObject("Weapon", &alicesOwn->transform())->AddComponent<Animator>();
    // Set on the server; the client's animators follow once the new health has been replicated.
    alice->health->SetCurrent(0);
    ASSERT_TRUE(session.StepUntil([&] { return alicesOwn->animator->GetBool("DEAD"); }));
    EXPECT_TRUE(extra->GetBool("DEAD")) << "children's controllers too";
    EXPECT_TRUE(alicesOwn->animator->GetBool("UPPERBODY_HANDS")) << "nothing selected in hand";
    EXPECT_TRUE(bobSeenByAlice->animator->GetBool("UPPERBODY_HANDS")) << "every player on a client";
    EXPECT_FALSE(alice->animator->GetBool("DEAD")) << "a dedicated server shows nobody";
    EXPECT_FALSE(alice->animator->GetBool("UPPERBODY_HANDS"));
}

TEST(PlayerOnAHost, CooldownsAreReplicatedNotPredictedAndRemoteObserversSeeThem) {
    LoggedWorld host = LoggedWorld::Make("host");
    LoggedWorld remote = LoggedWorld::Make("remote");
    auto* hostManager = AddManager(*host.world, "Survivor");
    ASSERT_TRUE(hostManager->StartHost());
    auto* remoteManager = AddManager(*remote.world, "Survivor");
    // The port is read from the running host, so the host has to start first, and it must be set
    // before the client connects.
    remoteManager->port = hostManager->server().port();
    ASSERT_TRUE(remoteManager->StartClient());
    WorldStepper worlds{host.world.get(), remote.world.get()};
    // Two objects are the host's player and the remote client's own; waiting for both means the
    // joining is complete.
    ASSERT_TRUE(
        worlds.StepUntil([&] { return remoteManager->client().objects().spawned().size() == 2; }));
    Player* hostPlayer = Player::localPlayer(*host.world);
    ASSERT_NE(hostPlayer, nullptr);
    EXPECT_FALSE(hostPlayer->isNonHostLocalPlayer());

    // A host is server and client in one world, so it may write the replicated collection itself
    // and needs no prediction.
    hostPlayer->SetItemCooldown("Potion", 5);
    EXPECT_TRUE(hostPlayer->itemCooldownsPrediction.empty());
    EXPECT_NEAR(hostPlayer->GetItemCooldown("Potion"), 5.0f, 1e-4f);
    auto* copy = remoteManager->client().FindSpawned(hostPlayer->netId());
    ASSERT_NE(copy, nullptr);
    Player* seenRemotely = copy->GetComponent<Player>();
    const int32_t key = Extensions::GetStableHashCode("Potion");
    ASSERT_TRUE(worlds.StepUntil([&] { return seenRemotely->itemCooldowns.Contains(key); }));
    // Less than a second of the 5 may be lost on the way.
    EXPECT_GT(seenRemotely->GetItemCooldown("Potion"), 4.0f);
}

// The shipped class seen from its own eyes: in first person its body (head
// included) is on the hidden layer, and the main camera leaves that layer out;
// in third person the body is back on its own layer, drawn.
TEST(FirstPersonBody, TheOwnHeadIsNeverDrawnInFirstPersonAndIsSeenInThirdPerson) {
    NetSession session{1};
    ASSERT_TRUE(session.StartAll());
    GameObject* main = session.clientWorld(0).CreateObject("Main Camera");
    main->SetTag(Camera::kMainCameraTag);
    // The camera exists and is tagged before the player joins, and the look component is then
    // expected to take it as its own.
    Camera* camera = main->AddComponent<Camera>();
    Player* player = JoinSurvivor(session, 0, "Alice");
    ASSERT_NE(player, nullptr);
    Player* own = session.AwaitOnClient<Player>(0, player->netId());
    ASSERT_NE(own, nullptr);
    auto* look = own->GetComponent<PlayerLook>();
    ASSERT_TRUE(session.StepUntil([&] { return look->camera == camera && look->isLocalPlayer(); }));
    // Some frames for the body to be moved to the hidden layer before the layers are read.
    session.StepFor(0.2);
    Transform* head = own->transform().Find("Body/Head");
    ASSERT_NE(head, nullptr);
    // The head is drawn by the shapes the body model hangs below its joint.
    const auto shapes = head->gameObject().GetComponentsInChildren<MeshShape>(true);
    // Without this check the loops below would pass on an empty list and prove nothing.
    ASSERT_FALSE(shapes.empty());
    ASSERT_TRUE(look->InFirstPerson());
    for (MeshShape* shape : shapes)
        EXPECT_FALSE(camera->DrawsLayer(shape->gameObject().layer())) << "first person";
    // A distance above zero moves the view to third person. The same shapes are checked again, so
    // it is their layer that has changed and not the choice of objects.
    look->distance = 3;
    session.StepFor(0.2);
    for (MeshShape* shape : shapes)
        EXPECT_TRUE(camera->DrawsLayer(shape->gameObject().layer())) << "third person";
}
