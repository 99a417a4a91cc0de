// However a host stops, every player in its world is saved as offline first: a
// host with its own player and a remote client's player over loopback, a real
// database file, and the stops the client's frame loop and the campaign take.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ServerStopSave.h"
#include "campaign/LevelController.h"
#include "player/PlayerMovement.h"
#include "support/KestrowSession.h"

namespace kestrow::testing {
namespace {

// Brings up a host with its own player and one remote player, then lets a test stop the host in
// different ways and read the database file for the result. Start takes the host through login,
// lobby, character creation and selection, and only then lets the remote client play. MoveEveryone
// gives both players positions that differ from the stored ones, so the x values in the file prove
// that the stop itself saved them.
struct HostedGame {
    KestrowSession session{1};
    KestrowPeer& host() { return session.server(); }

    // The host plays "Aragorn", the remote client "Boromir".
    bool Start() {
        host().authenticator->loginAccount = "alice";
        host().authenticator->loginPassword = "secret";
        if (!host().manager->StartHost()) return false;
        if (!session.StepUntil([&] { return host().manager->state == NetworkState::Lobby; }))
            return false;
        host().client().Send(CharacterCreateMsg{"Aragorn", 0});
        // The selection below names index 0, so the new character has to be in the list before it
        // is sent.
        if (!session.StepUntil([&] { return ListedOnHost() == 1; })) return false;
        host().client().Ready();
        host().client().Send(CharacterSelectMsg{0});
        if (!session.StepUntil([&] { return host().manager->state == NetworkState::World; }))
            return false;
        return session.Play(0, "bob", "Boromir");
    }
    size_t ListedOnHost() {
        // The message and the list inside it can both be absent; either case counts as no
        // characters, which lets the wait in Start simply go on.
        const auto& list = host().manager->charactersAvailableMsg;
        return list && list->characters ? list->characters->size() : 0;
    }
    // Both players somewhere the periodic save never saw.
    void MoveEveryone() {
        // Both players must be in the world already, as the results are used without a null check;
        // call this after Start has returned true.
        session.ServerPlayer("Aragorn")->movement->Warp({4, 0, 4});
        session.ServerPlayer("Boromir")->movement->Warp({-6, 0, 2});
        session.Step();
    }
    int64_t Online() { return session.Count("SELECT COUNT(*) FROM characters WHERE online = 1"); }
    double StoredX(const std::string& name) {
        return session.OpenFile()
            .execAndGet("SELECT x FROM characters WHERE name = '" + name + "'")
            .getDouble();
    }
};

}  // namespace

TEST(ServerStopSave, EveryWayAHostStopsSavesEveryPlayerAsOfflineFirst) {
    struct Case {
        std::string how;
        std::function<void(HostedGame&)> stop;
    };
    const std::vector<Case> cases = {
        {"the frame loop ends (window, quit button, Ctrl-C, SIGTERM)",
         [](HostedGame& game) { EXPECT_TRUE(ServerStopSave::SaveIfServing(*game.host().world)); }},
        {"the level's end loads the menu",
         [](HostedGame& game) {
             World& world = *game.host().world;
             auto* level = world.CreateObject("Level")->AddComponent<LevelController>();
             game.session.Step();
             level->isEndGame();
             // The level's end takes some frames to bring up the menu, so this case steps until it
             // is active, while the direct load below is checked as soon as it returns.
             ASSERT_TRUE(game.session.StepUntil([&] {
                 return world.scenes().active() && world.scenes().active()->name == "Menu";
             }));
         }},
        {"any other scene load",
         [](HostedGame& game) { ASSERT_TRUE(game.host().world->scenes().Load("Menu")); }},
    };
    for (const Case& c : cases) {
        HostedGame game;
        // Declared after the game, so it is destroyed first, while the world it was given still
        // exists.
        ServerStopSave stopSave(*game.host().world);
        ASSERT_TRUE(game.Start()) << c.how;
        // Both must be online in the file first, or the 0 after the stop would prove nothing.
        ASSERT_EQ(game.Online(), 2) << c.how;
        game.MoveEveryone();
        c.stop(game);
        EXPECT_TRUE(game.host().log->Contains(LogLevel::Info, "saved 2 player(s) on shutdown"))
            << c.how;
        // Read straight after the stop, with no frame or flush between, so the save must already
        // be in the file.
        EXPECT_EQ(game.Online(), 0) << c.how;
        EXPECT_EQ(game.StoredX("Aragorn"), 4) << c.how;
        EXPECT_EQ(game.StoredX("Boromir"), -6) << c.how;
    }
}

TEST(ServerStopSave, AWorldThatDoesNotServeSavesNothing) {
    // No ServerStopSave object is made here; the static call alone decides whether the world
    // serves.
    HostedGame game;
    ASSERT_TRUE(game.Start());
    EXPECT_FALSE(ServerStopSave::SaveIfServing(*game.session.client(0).world)) << "a client";
    // The same world that would have saved a moment ago returns false once its host has stopped.
    game.host().manager->StopHost();
    EXPECT_FALSE(ServerStopSave::SaveIfServing(*game.host().world)) << "stopped";
    EXPECT_FALSE(game.host().log->ContainsFragment(LogLevel::Info, "on shutdown"));
}

}  // namespace kestrow::testing
