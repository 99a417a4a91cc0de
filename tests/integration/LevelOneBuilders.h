#pragma once
// A dedicated server on the shipped level 1 and clients that load the same
// level and play it as people do (no bot script), over loopback, stepped in
// turn on their virtual clocks. A test stands a client's player somewhere,
// turns its view and compares what its building preview shows with what the
// server makes of the same use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DedicatedServer.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "level/Structure.h"
#include "network/CharacterCreateMsg.h"
#include "network/CharacterSelectMsg.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/TempFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/net/ClientObjects.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShape.h"
#include "player/Player.h"
#include "player/PlayerConstruction.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/PlayerMovement.h"
#include "player/kinds/StructureItem.h"
#include "support/Stepping.h"

namespace kestrow::testing {

// One client process: its world with level 1 and its game network manager.
struct LevelOneClient {
    TempFolder data;
    std::unique_ptr<World> world;
    NetworkManagerKestrow* manager = nullptr;
    std::string character;

    bool Start(const std::string& name, int port) {
        character = name;
        world = std::make_unique<World>(WorldOptions{.name = name, .dataFolder = data.path()});
        PhysicsWorld::Of(*world);
        world->AddService<InputService>(*world);
        if (!world->scenes().Load(1)) return false;
        manager = NetworkManagerKestrow::Of(*world);
        auto* authenticator = world->FindObjectOfType<NetworkAuthenticatorKestrow>();
        if (!manager || !authenticator) return false;
        authenticator->loginAccount = name;
        authenticator->loginPassword = name + "-secret";
        manager->networkAddress = "127.0.0.1";
        manager->port = port;
        return manager->StartClient();
    }
    ~LevelOneClient() {
        if (world) world->Shutdown();
    }
    Player* own() const { return world ? Player::localPlayer(*world) : nullptr; }
};

struct LevelOneBuilders : ::testing::Test, Stepping {
    LevelOneBuilders() : Stepping(1500) {}

    TempFolder serverData;
    World server{WorldOptions{.name = "server", .dataFolder = serverData.path()}};
    std::unique_ptr<LogCapture> serverLog;
    std::vector<std::unique_ptr<LevelOneClient>> clients;

    // Starts the server and `names.size()` clients, each with a character of that name.
    void StartWith(const std::vector<std::string>& names) {
        LaunchOptions options;
        options.port = 0;
        ASSERT_TRUE(DedicatedServer(options).Start(server));
        serverLog = std::make_unique<LogCapture>(server.log());
        const int port = NetworkManagerKestrow::Of(server)->server().port();
        for (const std::string& name : names) {
            clients.push_back(std::make_unique<LevelOneClient>());
            ASSERT_TRUE(clients.back()->Start(name, port));
        }
        for (auto& c : clients)
            ASSERT_TRUE(EnterWorld(*c)) << c->character;
        StepFor(1);
    }

    bool EnterWorld(LevelOneClient& c) {
        if (!StepUntil([&] { return c.manager->charactersAvailableMsg.has_value(); })) return false;
        NetworkClient& net = c.manager->client();
        c.manager->charactersAvailableMsg.reset();
        if (!net.Send(CharacterCreateMsg{c.character, 0})) return false;
        if (!StepUntil([&] { return c.manager->charactersAvailableMsg.has_value(); })) return false;
        if ((!net.ready() && !net.Ready()) || !net.Send(CharacterSelectMsg{0})) return false;
        return StepUntil([&] { return c.own() != nullptr && OnServer(c) != nullptr; });
    }

    void Step() override {
        server.Step(frame());
        for (auto& c : clients)
            c->world->Step(frame());
    }

    Player* OnServer(const LevelOneClient& c) {
        auto& online = Player::onlinePlayers(server);
        auto it = online.find(c.character);
        return it == online.end() ? nullptr : it->second;
    }
    Player* Own(int i) { return clients[size_t(i)]->own(); }
    Player* Server(int i) { return OnServer(*clients[size_t(i)]); }

    // Puts player i's feet at `feet` facing `yaw` on every peer and lets it settle.
    void Stand(int i, const Vector3& feet, float yaw) {
        Server(i)->movement->WarpFacing(feet, math::Euler(0, yaw, 0));
        StepFor(0.6);
    }
    // Turns player i's view `pitch` degrees below the horizon (the camera's own pitch).
    void LookDown(int i, float pitch) {
        Own(i)->look->camera->transform().SetLocalRotation(math::Euler(pitch, 0, 0));
        StepFor(0.1);
    }
    // Puts `count` of piece `name` into hotbar slot `slot` and selects it.
    void Hold(int i, const std::string& name, int32_t slot, int32_t count = 5) {
        const ScriptableItem* item = ScriptableItem::dict().FindByName(name);
        ASSERT_NE(item, nullptr) << name;
        Server(i)->hotbar->slots.Set(slot, ItemSlot{Item(*item), count});
        Server(i)->hotbar->Select(slot);
        ASSERT_TRUE(StepUntil([&] {
            return Own(i)->hotbar->selection.get() == slot &&
                   Own(i)->hotbar->slots[slot].amount == count &&
                   Own(i)->construction->preview.get() != nullptr;
        }));
        StepFor(0.1);
    }
    // The colour player i's preview shows: true for the colour of a fitting piece.
    bool PreviewFits(int i) {
        GameObject* shown = Own(i)->construction->preview.get();
        EXPECT_NE(shown, nullptr);
        if (!shown) return false;
        const std::vector<MeshShape*> shapes = shown->GetComponentsInChildren<MeshShape>(true);
        EXPECT_FALSE(shapes.empty());
        return !shapes.empty() && shapes.front()->color == Own(i)->construction->canBuildColor;
    }

    struct Answer {
        bool placed = false;
        Structure* structure = nullptr;
    };
    // Player i's client sends the use of its selected piece at `lookAt`; the
    // server either places it or logs its refusal.
    Answer Use(int i, const Vector3& lookAt) {
        const size_t before = Structure::structures(server).size();
        serverLog->Clear();
        Own(i)->hotbar->CmdUseItem(Own(i)->hotbar->selection.get(), lookAt);
        const std::string refused = "CmdUseItem rejected for: " + clients[size_t(i)]->character;
        const bool answered = StepUntil(
            [&] {
                return Structure::structures(server).size() > before ||
                       serverLog->ContainsFragment(LogLevel::Info, refused);
            },
            200);
        EXPECT_TRUE(answered);
        Answer answer;
        answer.placed = Structure::structures(server).size() > before;
        if (answer.placed) {
            answer.structure = Newest();
            // A walk of many uses keeps its stack full.
            PlayerHotbar& hotbar = *Server(i)->hotbar;
            const int32_t slot = hotbar.selection.get();
            ItemSlot topped = hotbar.slots[slot];
            topped.amount += 1;
            hotbar.slots.Set(slot, topped);
        }
        // The next use must not wait for the piece's cooldown.
        const UsableItem* piece = Server(i)->hotbar->GetCurrentUsableItemOrHands();
        if (piece) Server(i)->SetItemCooldown(piece->cooldownCategory(), 0);
        return answer;
    }
    Structure* Newest() {
        Structure* newest = nullptr;
        for (Structure* s : Structure::structures(server))
            if (!newest || s->netId() > newest->netId()) newest = s;
        return newest;
    }
    // Takes a placed piece away again and waits until no client holds it.
    void Remove(Structure* structure) {
        const uint32_t id = structure->netId();
        NetworkManagerKestrow::Of(server)->server().Destroy(structure->gameObject());
        StepUntil([&] {
            for (auto& c : clients)
                if (c->manager->client().FindSpawned(id)) return false;
            return true;
        });
        StepFor(0.05);
    }
};

}  // namespace kestrow::testing
