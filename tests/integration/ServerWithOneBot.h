#pragma once
// A dedicated server on the default level and one bot of its own over
// loopback, stepped in turn on their virtual clocks.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "FrameStep.h"
#include "app/Bot.h"
#include "app/DedicatedServer.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/TempFolder.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"

namespace kestrow::testing {

struct ServerWithOneBot {
    TempFolder serverData, botData;
    World server{WorldOptions{.name = "server", .dataFolder = serverData.path()}};
    std::optional<Bot> bot;
    Player* player = nullptr;  // the bot's player on the server
    // Runs before every step (a test moving things along with the bot).
    std::function<void()> beforeStep;

    // Starts the server and the bot and steps until the bot plays in the world.
    void Start() {
        LaunchOptions options;
        options.port = 0;
        ASSERT_TRUE(DedicatedServer(options).Start(server));
        BotOptions botOptions;
        botOptions.port = NetworkManagerKestrow::Of(server)->server().port();
        botOptions.dataFolder = botData.path();
        bot.emplace(1, botOptions);
        ASSERT_TRUE(bot->Start());
        ASSERT_TRUE(
            StepUntil([&] { return bot->inWorld() && Player::localPlayer(bot->world()); }, 1500));
        player = Player::onlinePlayers(server).at("bot1");
    }

    void Step() {
        if (beforeStep) beforeStep();
        server.Step(kFrame);
        bot->Step(kFrame);
    }

    // Steps until `done` holds, at most `cap` frames; whether it holds.
    template <class Done>
    bool StepUntil(Done done, int cap) {
        for (int i = 0; i < cap && !done(); ++i)
            Step();
        return done();
    }
};

}  // namespace kestrow::testing
