#pragma once
// A dedicated server on the default level and one bot of its own over
// loopback, stepped in turn on their virtual clocks.
#include <gtest/gtest.h>

#include "player/Player.h"
#include "support/BotSession.h"

namespace kestrow::testing {

struct ServerWithOneBot : BotSession {
    Bot* bot = nullptr;
    Player* player = nullptr;  // the bot's player on the server

    // Starts the server and the bot and steps until the bot plays in the world.
    void Start() {
        ASSERT_TRUE(StartServer());
        bot = AddBot();
        ASSERT_NE(bot, nullptr);
        ASSERT_TRUE(
            StepUntil([&] { return bot->inWorld() && Player::localPlayer(bot->world()); }, 1500));
        player = Player::onlinePlayers(server).at("bot1");
    }
};

}  // namespace kestrow::testing
