// A client on another level than its server: the server names its level when
// the client has logged in, and the client hangs up with a message the player
// can act on, before a single object of the wrong level reaches it. Two worlds
// over loopback, each on a scene of its own, with the shipped templates.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/TempFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkServer.h"

namespace kestrow::testing {
namespace {

// The shipped content with two empty levels instead of the shipped scenes.
struct TwoLevels {
    TempFolder content;
    TwoLevels() {
        const std::filesystem::path data(KESTROW_DATA_DIR);
        for (const char* folder : {"items", "sounds", "templates"})
            std::filesystem::create_directory_symlink(data / folder, content.path() / folder);
        std::filesystem::create_directories(content.path() / "scenes");
        int index = 1;
        for (const char* name : {"Meadow", "Ridge"}) {
            std::ofstream(content.path() / "scenes" / (std::string(name) + ".json"))
                << nlohmann::json{{"name", name}, {"buildIndex", index++}, {"objects", {}}};
        }
    }
};

struct Side {
    TempFolder data;
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
    NetworkManagerKestrow* manager = nullptr;
    std::vector<std::string> popups;

    Side(const std::string& name, const TwoLevels& levels, const std::string& scene) {
        world = std::make_unique<World>(WorldOptions{
            .name = name, .dataFolder = data.path(), .contentFolder = levels.content.path()});
        log = std::make_unique<LogCapture>(world->log());
        EXPECT_TRUE(world->scenes().Load(scene));
        GameObject* object = world->Instantiate("NetworkManager");
        manager = object->GetComponent<NetworkManagerKestrow>();
        manager->port = 0;
        manager->networkAddress = "127.0.0.1";
        manager->uiPopup.AddListener([this](const std::string& text) { popups.push_back(text); });
        auto* auth = object->GetComponent<NetworkAuthenticatorKestrow>();
        auth->loginAccount = "alice";
        auth->loginPassword = "secret";
    }
    ~Side() { world->Shutdown(); }
};

TEST(LevelMismatch, AClientOnAnotherLevelIsToldWhichOneAndHangsUpBeforeAnyObjectArrives) {
    struct Case {
        std::string clientLevel;
        bool joins;
    };
    for (const Case& c : {Case{"Ridge", true}, Case{"Meadow", false}}) {
        TwoLevels levels;
        Side server("server", levels, "Ridge");
        Side client("client", levels, c.clientLevel);
        ASSERT_TRUE(server.manager->StartServer());
        client.manager->port = server.manager->server().port();
        ASSERT_TRUE(client.manager->StartClient());
        auto settled = [&] {
            return client.manager->state == NetworkState::Lobby ||
                   !client.manager->client().active();
        };
        for (int i = 0; i < 600 && !settled(); ++i) {
            server.world->Step(0.02f);
            client.world->Step(0.02f);
        }
        ASSERT_TRUE(settled()) << c.clientLevel;
        EXPECT_EQ(client.manager->state == NetworkState::Lobby, c.joins) << c.clientLevel;
        if (c.joins) {
            EXPECT_TRUE(client.popups.empty());
            continue;
        }
        ASSERT_FALSE(client.popups.empty());
        EXPECT_EQ(client.popups.front(),
                  "This server plays Ridge, but you are on Meadow. Go back to the menu and choose "
                  "Ridge to join it.");
        EXPECT_FALSE(client.log->ContainsFragment(LogLevel::Error, "Spawn:"));
    }
}

}  // namespace
}  // namespace kestrow::testing
