#pragma once
// A dedicated server on a shipped level and bots of its own over loopback, all in
// one process and stepped in turn on their virtual clocks: the server first, then
// each bot. A bot plays as a person does (login, lobby, keys), so a test of the
// whole game waits on what the server's players do.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Stepping.h"
#include "app/Bot.h"
#include "app/DedicatedServer.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/TempFolder.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"

namespace kestrow::testing {

class BotSession : public Stepping {
  public:
    BotSession() : Stepping(1500) {}

    TempFolder serverData;
    TempFolder botData;
    World server{WorldOptions{.name = "server", .dataFolder = serverData.path()}};
    NetworkManagerKestrow* serving = nullptr;  // the level's own manager
    std::vector<std::unique_ptr<Bot>> bots;
    // Runs before every frame (a test moving things along with the bots).
    std::function<void()> beforeStep;

    // Starts the server as the command line would, on a port the system picks.
    bool StartServer(LaunchOptions options = {}) {
        options.port = 0;
        if (!DedicatedServer(options).Start(server)) return false;
        serving = NetworkManagerKestrow::Of(server);
        return serving != nullptr;
    }
    // The server's address as a bot process is given it ("--connect").
    std::string Address() const { return "127.0.0.1:" + std::to_string(serving->server().port()); }
    // Starts the next bot ("bot1", "bot2", ...) against the server; null if it cannot.
    Bot* AddBot(BotOptions options = {}) {
        options.port = serving->server().port();
        options.dataFolder = botData.path();
        bots.push_back(std::make_unique<Bot>(static_cast<int>(bots.size()) + 1, options));
        return bots.back()->Start() ? bots.back().get() : nullptr;
    }

    void Step() override {
        if (beforeStep) beforeStep();
        server.Step(frame());
        for (auto& bot : bots)
            bot->Step(frame());
    }
};

}  // namespace kestrow::testing
