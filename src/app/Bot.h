#pragma once
// One scripted player: a headless client world of its own that loads the
// level, logs in with its own account ("bot" + index), creates its character
// the first time and selects it, then plays with BotScript's keys through the
// real movement component, picking up the items it passes (BotPickups), eating
// and drinking from its inventory when its vitals run low (BotNeeds) and doing
// its chores (crafting, chests); now and then it places a building piece it
// carries (BotBuilding). When the connection drops it waits and logs in
// again; while the server stays away each wait is twice the last, up to
// maxReconnectDelay, so a swarm does not hammer a server that is down. The world
// is stepped by whoever runs the bot (BotSwarm, a test).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/BotBuilding.h"
#include "app/BotChores.h"
#include "app/BotNeeds.h"
#include "app/BotPickups.h"
#include "app/BotScript.h"

namespace kestrow {

class Player;

class InputService;
class LoginSlots;
class NetworkManagerKestrow;
class NetworkAuthenticatorKestrow;
class World;

struct BotOptions {
    std::string address = "127.0.0.1";
    int port = 7777;
    int level = 1;
    std::filesystem::path dataFolder;  // each bot keeps its settings in a subfolder
    double reconnectDelay = 3;         // seconds between a drop and the next login
    double maxReconnectDelay = 30;     // the longest wait while the server stays away
    // Whether the bot's world replays the other players as a real client does.
    // Off by default: nobody watches a bot's screen, and with N bots in one
    // process the replays would cost N x N controller moves a step.
    bool simulateOthers = false;
    // Mean seconds between two lines the bot says in local chat; 0: it keeps quiet.
    double chatInterval = 45;
    // Only moves items between its inventory and chests: no crafting, eating, picking up,
    // building, swinging or reloading, so the world's item totals stay as they are (the
    // save soak counts them).
    bool onlyMovesItems = false;
    // Runs on the new world before the level loads (tests add templates here).
    std::function<void(World&)> prepareWorld;
    // Shared by every bot of the machine towards this server; none: no bound
    // beyond the swarm's waves.
    std::shared_ptr<const LoginSlots> loginSlots;
};

class Bot {
  public:
    Bot(int index, BotOptions options);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Builds the world, loads the level and starts logging in; false when
    // the level does not load or has no network manager.
    bool Start();
    // One frame: the script's keys for it, then the world's frame.
    void Step(float dt);
    bool inWorld() const;
    // Connecting, waiting for the server's answer to its login, or for a
    // login slot to do so.
    bool loggingIn() const;
    // How many times this bot has started logging in.
    int logins() const { return logins_; }
    // The wait before the next login after a failed one, in seconds.
    double nextReconnectDelay() const { return nextDelay_; }
    const std::string& account() const { return account_; }
    World& world() const { return *world_; }
    const BotChores& chores() const { return chores_; }
    const BotBuilding& building() const { return building_; }

  private:
    void Think();
    void LogIn();
    // Takes a login slot when the bots share them; false when none is free.
    bool TakeLoginSlot();
    void GiveLoginSlot();
    void PlayLobby();
    void WaitToReconnect();
    void StopSimulatingOthers();
    void Chat();
    void PickSlot(Player& self, int step);

    int index_;
    BotOptions options_;
    std::string account_;
    std::unique_ptr<World> world_;
    NetworkManagerKestrow* manager_ = nullptr;
    NetworkAuthenticatorKestrow* authenticator_ = nullptr;
    InputService* input_ = nullptr;
    BotScript script_;
    BotChores chores_;
    BotBuilding building_;
    BotNeeds needs_;
    BotPickups pickups_;
    double reconnectAt_ = -1;
    double nextDelay_ = 0;
    bool createSent_ = false;
    bool selectSent_ = false;
    int logins_ = 0;
    int loginSlot_ = -1;
    bool waitingForSlot_ = false;
    size_t seenObjects_ = 0;
    double nextChat_ = -1;
    int linesSaid_ = 0;

  public:
    // Lines said in local chat so far.
    int linesSaid() const { return linesSaid_; }
};

}  // namespace kestrow
