// Bots against a dedicated server on the default level, all in one process
// and stepped in turn: they log in with their own accounts, make or pick a
// character, move about through the real movement component and come back
// when the server drops them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/BotCountReport.h"
#include "app/BotSwarm.h"
#include "app/DedicatedServer.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "level/ItemDrop.h"
#include "level/Monster.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/TempFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkServer.h"
#include "player/ChatLog.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "player/PlayerMovement.h"
#include "support/BotSession.h"
#include "vitals/Hydration.h"

namespace kestrow::testing {
namespace {

// Three bots on a dedicated server with level 1, logged in over the session's own connections.
// SetUp merely starts them, so each test first waits until AllInWorld holds.
struct Bots : ::testing::Test, BotSession {
    // Copied into the bots' options in SetUp, which gtest calls after construction, so a derived
    // fixture can still change it in its constructor.
    double chatInterval = BotOptions{}.chatInterval;

    void SetUp() override {
        LaunchOptions options;
        options.level = 1;
        ASSERT_TRUE(StartServer(options));
        BotOptions botOptions;
        // Shorter than the 3 s that a bot with default options first waits, so a dropped bot is
        // back well within the 1500 steps a test allows.
        botOptions.reconnectDelay = 0.5;
        botOptions.chatInterval = chatInterval;
        for (int i = 1; i <= 3; ++i)
            ASSERT_NE(AddBot(botOptions), nullptr);
    }
    // Asks both ends, since a bot and the server can learn of a login or a drop in different
    // frames: each bot must see itself in the world and the server must count as many players as
    // there are bots.
    bool AllInWorld() {
        for (auto& bot : bots)
            if (!bot->inWorld()) return false;
        return Player::onlinePlayers(server).size() == bots.size();
    }
};

TEST_F(Bots, LogInMoveAboutAndComeBackWhenDropped) {
    ASSERT_TRUE(StepUntil([&] { return AllInWorld(); }, 1500));
    std::map<std::string, Vector3> start;
    for (auto& [name, player] : Player::onlinePlayers(server))
        start[name] = player->transform().position();
    std::map<MoveState, int> seen;
    std::map<std::string, std::set<int32_t>> selections;
    std::map<std::string, int> uses;  // frames with a running item cooldown
    // 500 steps are 10 s at 50 steps a second. The samples come from the server's copies of the
    // players, so they show what really arrived there and not what a bot meant to do.
    for (int i = 0; i < 500; ++i) {
        Step();
        for (auto& [name, player] : Player::onlinePlayers(server)) {
            ++seen[player->movement->state];
            selections[name].insert(player->hotbar->selection.get());
            uses[name] += player->itemCooldowns.size() > 0 ? 1 : 0;
        }
    }
    for (auto& [name, player] : Player::onlinePlayers(server)) {
        EXPECT_GT(selections[name].size(), 1u) << name << " picks other hotbar slots";
        EXPECT_GT(uses[name], 0) << name << " swings or shoots";
    }
    for (auto& [name, player] : Player::onlinePlayers(server))
        EXPECT_GT(math::Distance(player->transform().position(), start[name]), 2) << name;
    // The map counts one sample per player and frame, up to 1500 in all, so a single walking frame
    // of one bot is enough here.
    EXPECT_GT(seen[MoveState::WALKING] + seen[MoveState::RUNNING], 0);
    EXPECT_GT(seen[MoveState::AIRBORNE], 0) << "they jump";

    NetworkConnectionToClient* dropped =
        Player::onlinePlayers(server)["bot1"]->connectionToClient();
    ASSERT_NE(dropped, nullptr);
    serving->server().Disconnect(*dropped);
    // The drop has to be noticed first. AllInWorld could otherwise still hold from before it, and
    // the next wait would end at once without any new login.
    ASSERT_TRUE(StepUntil([&] { return !bots[0]->inWorld(); }, 100));
    ASSERT_TRUE(StepUntil([&] { return AllInWorld(); }, 1500));
    // A retry on the way back is allowed, hence at least two. The other bot must still be on its
    // first login, which shows that the drop touched one connection alone.
    EXPECT_GE(bots[0]->logins(), 2);
    EXPECT_EQ(bots[1]->logins(), 1);
}

// Like players leaving a crowded spawn, each bot heads off on a heading of its
// own instead of milling about the start, with nothing but its keys.
TEST_F(Bots, LeaveTheStartEachOnAHeadingOfItsOwn) {
    ASSERT_TRUE(StepUntil([&] { return AllInWorld(); }, 1500));
    std::map<std::string, Vector3> start;
    for (auto& [name, player] : Player::onlinePlayers(server))
        start[name] = player->transform().position();
    for (int i = 0; i < 8 * 50; ++i)
        Step();
    std::vector<Vector3> away;
    for (auto& [name, player] : Player::onlinePlayers(server)) {
        const Vector3 moved = player->transform().position() - start[name];
        // Height is left out, so a fall or a jump does not count as running off.
        EXPECT_GT(std::hypot(moved.x, moved.z), 15) << name << " runs off";
        away.push_back(moved);
    }
    ASSERT_EQ(away.size(), 3u);
    // Compares each pair once: 0 with 1, 0 with 2, 1 with 2. These are displacements, not
    // positions, so bots that merely started apart do not pass. For two level runs of 15 units, a
    // gap of 5 means headings about 19 degrees apart.
    for (size_t a = 0; a < away.size(); ++a)
        for (size_t b = a + 1; b < away.size(); ++b)
            EXPECT_GT(math::Distance(away[a], away[b]), 5) << "bots " << a << " and " << b;
}

struct ChattyBots : Bots {
    ChattyBots() { chatInterval = 2; }
};

TEST_F(ChattyBots, SayALineInLocalChatNowAndThenThatTheOthersNearbyRead) {
    ASSERT_TRUE(StepUntil([&] { return AllInWorld(); }, 1500));
    for (int i = 0; i < 400; ++i)  // 8 s: a line every 1 to 3 s each
        Step();
    int said = 0;
    for (auto& bot : bots)
        said += bot->linesSaid();
    // With at most 3 s between lines, 8 s give each bot about two, or six in all; asking for three
    // leaves room for chance.
    EXPECT_GE(said, 3);
    // The log belongs to bot1's own world, so a line from bot2 or bot3 in it has travelled through
    // the server. Its own lines prove nothing and are not counted.
    const auto& heard = bots[0]->world().registry<ChatLog>().lines;
    int fromOthers = 0;
    for (const ChatMessage& line : heard)
        fromOthers += line.sender == "bot2" || line.sender == "bot3" ? 1 : 0;
    EXPECT_GE(fromOthers, 1) << "the bots stand together at the camp";
}

TEST(BotSwarm, LogsInEveryBotAtTheAddressGiven) {
    BotSession session;
    World& server = session.server;
    ASSERT_TRUE(session.StartServer());
    LaunchOptions options;
    options.mode = LaunchMode::Bots;
    options.bots = 2;
    options.dataDir = session.botData.path().string();
    options.connectAddress = session.Address();
    BotSwarm swarm(options);
    ASSERT_TRUE(swarm.Start());
    EXPECT_EQ(swarm.inWorld(), 0);
    // A swarm steps its own bots, so the test steps the server and the swarm in turn. The loop
    // ends early on success; after 1500 steps the check below reports how many made it.
    for (int i = 0; i < 1500 && swarm.inWorld() < 2; ++i) {
        server.Step(kFrame);
        swarm.Step(kFrame);
    }
    EXPECT_EQ(swarm.inWorld(), 2);
    EXPECT_EQ(Player::onlinePlayers(server).count("bot2"), 1u);
}

// Every bot of a swarm comes from one address: started all at once they would
// pass the server's bound on connections from an address that have not logged
// in, and the server would close some. In waves below it, none is closed.
TEST(BotSwarm, LogsInInWavesBelowTheServersBoundPerAddress) {
    BotSession session;
    World& server = session.server;
    LogCapture serverLog(server.log());
    ASSERT_TRUE(session.StartServer());
    // Set before the swarm starts: four bots logging in together would be two over this bound,
    // while a wave of two just fits.
    session.serving->server().maxUnauthenticatedPerAddress = 2;
    LaunchOptions options;
    options.mode = LaunchMode::Bots;
    options.bots = 4;
    options.dataDir = session.botData.path().string();
    options.connectAddress = session.Address();
    BotSwarm swarm(options);
    swarm.loginWave = 2;
    ASSERT_TRUE(swarm.Start());
    EXPECT_EQ(swarm.started(), 2);
    int mostAtOnce = 0;
    for (int i = 0; i < 3000 && swarm.inWorld() < 4; ++i) {
        server.Step(kFrame);
        ASSERT_TRUE(swarm.Step(kFrame));
        int loggingIn = 0;
        for (int b = 0; b < swarm.started(); ++b)
            loggingIn += swarm.bots()[static_cast<size_t>(b)]->loggingIn() ? 1 : 0;
        // Keeps the peak over all frames, as a wave that was too large for a moment would no
        // longer show at the end.
        mostAtOnce = std::max(mostAtOnce, loggingIn);
    }
    EXPECT_EQ(swarm.inWorld(), 4);
    EXPECT_LE(mostAtOnce, 2);
    // Looks at the same thing from both ends: the server logged no such closing, and no bot needed
    // a second login. The capture was set up before the server started, so it misses nothing.
    EXPECT_FALSE(serverLog.ContainsFragment(LogLevel::Info, "have not logged in"));
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(swarm.bots()[static_cast<size_t>(b)]->logins(), 1) << "bot" << b + 1;
}

// Two swarms on one machine (two bot processes, say) come from one address
// too: each keeps to its own waves, and together they keep to the login slots
// they share, so the server closes none of their logins.
TEST(BotSwarm, SwarmsOfOneMachineShareTheBoundOfLoginsUnderWay) {
    BotSession session;
    World& server = session.server;
    LogCapture serverLog(server.log());
    ASSERT_TRUE(session.StartServer());
    TempFolder slotFolder;
    session.serving->server().maxUnauthenticatedPerAddress = 3;
    std::vector<std::unique_ptr<BotSwarm>> swarms;
    // The accounts run from 1 to 3 and from 11 to 13, so no two bots claim the same one, and each
    // swarm gets a data folder of its own.
    for (int first : {1, 11}) {
        LaunchOptions options;
        options.mode = LaunchMode::Bots;
        options.bots = 3;
        options.firstBot = first;
        options.dataDir = (session.botData.path() / std::to_string(first)).string();
        options.connectAddress = session.Address();
        auto swarm = std::make_unique<BotSwarm>(options);
        swarm->loginWave = 3;  // alone, each would stay below the bound
        // The shared folder makes these three slots common to both swarms. Without it, two waves
        // of three could put six logins under way against a bound of three.
        swarm->loginSlots = 3;
        swarm->loginSlotFolder = slotFolder.path();
        ASSERT_TRUE(swarm->Start());
        swarms.push_back(std::move(swarm));
    }
    auto inWorld = [&] { return swarms[0]->inWorld() + swarms[1]->inWorld(); };
    for (int i = 0; i < 3000 && inWorld() < 6; ++i) {
        server.Step(kFrame);
        for (auto& swarm : swarms)
            ASSERT_TRUE(swarm->Step(kFrame));
    }
    EXPECT_EQ(inWorld(), 6);
    EXPECT_FALSE(serverLog.ContainsFragment(LogLevel::Info, "have not logged in"));
    for (auto& swarm : swarms)
        for (auto& bot : swarm->bots())
            EXPECT_EQ(bot->logins(), 1) << bot->account();
}

// Two bot processes share one server only when their accounts differ.
TEST(BotSwarm, FirstNumbersTheAccountsFromK) {
    BotSession session;
    World& server = session.server;
    ASSERT_TRUE(session.StartServer());
    const std::string address = session.Address();
    const std::string folder = session.botData.path().string();
    std::vector<std::string> words = {"kestrow",   "--bots", "2",          "--first", "7",
                                      "--connect", address,  "--data-dir", folder};
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must therefore stay unchanged until
    // parsing is done.
    for (std::string& w : words)
        argv.push_back(w.data());
    LaunchOptions options;
    // The parser returns a value when it refuses the command line, so an empty result means the
    // options are filled in.
    ASSERT_FALSE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options));
    ASSERT_EQ(options.mode, LaunchMode::Bots);
    BotSwarm swarm(options);
    ASSERT_TRUE(swarm.Start());
    for (int i = 0; i < 1500 && swarm.inWorld() < 2; ++i) {
        server.Step(kFrame);
        swarm.Step(kFrame);
    }
    auto online = Player::onlinePlayers(server);
    EXPECT_EQ(online.size(), 2u);
    EXPECT_EQ(online.count("bot7"), 1u);
    EXPECT_EQ(online.count("bot8"), 1u);
}

TEST(BotSwarm, FirstIsRefusedWithoutBotsOrBelowOne) {
    struct Case {
        std::vector<std::string> words;
        bool refused;
        int first;
    };
    // Without --first the numbering starts at 1. In the refused cases the last field is a filler
    // that is not compared.
    for (Case c : {Case{{"--bots", "3", "--connect", "h"}, false, 1},
                   Case{{"--bots", "3", "--first", "501", "--connect", "h"}, false, 501},
                   Case{{"--first", "5", "--connect", "h"}, true, 0},
                   Case{{"--bots", "3", "--first", "0", "--connect", "h"}, true, 0},
                   Case{{"--bots", "3", "--first", "x", "--connect", "h"}, true, 0}}) {
        // Has to come before the pointers are taken, because inserting at the front moves the
        // strings.
        c.words.insert(c.words.begin(), "kestrow");
        std::vector<char*> argv;
        for (std::string& w : c.words)
            argv.push_back(w.data());
        LaunchOptions options;
        const bool refused =
            ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options).has_value();
        EXPECT_EQ(refused, c.refused) << c.words.size();
        if (!c.refused) EXPECT_EQ(options.firstBot, c.first);
    }
}

TEST(BotAddress, HostAndOptionalPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // A port is refused when it is empty, above 65535 (70000) or followed by other characters
    // (12a), and so is an empty host.
    for (Case c : {Case{"example.org", true, "example.org", 7777},
                   Case{"10.0.0.2:9000", true, "10.0.0.2", 9000}, Case{":9000", false, "", 0},
                   Case{"host:", false, "", 0}, Case{"host:70000", false, "", 0},
                   Case{"host:12a", false, "", 0}}) {
        std::string host;
        // The first case has no port in its text and expects this preset value after the call.
        // When the address is refused, host and port are not looked at.
        int port = 7777;
        EXPECT_EQ(BotSwarm::ParseAddress(c.text, host, port), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}

TEST_F(Bots, AThirstyBotDrinksFromItsInventoryAndOnlyWhenThirsty) {
    ASSERT_TRUE(StepUntil([&] { return AllInWorld(); }, 1500));
    Player* thirsty = Player::onlinePlayers(server).begin()->second;
    const ScriptableItem* water = ScriptableItem::dict().FindByName("WaterBottle");
    ASSERT_NE(water, nullptr);
    thirsty->inventory->slots.Set(6, ItemSlot{Item(*water), 2});
    // Three seconds with water at hand but no thirst, so that the drink further down can be put
    // down to the low hydration.
    for (int i = 0; i < 150; ++i)
        Step();
    EXPECT_EQ(thirsty->inventory->slots[6].amount, 2) << "not thirsty yet";

    thirsty->hydration->SetCurrent(thirsty->hydration->max() / 10);
    ASSERT_TRUE(StepUntil([&] { return thirsty->inventory->slots[6].amount < 2; }, 200));
    // Losing the bottle is not enough: the value must have risen above the tenth it was set to,
    // which shows that the water was drunk and not dropped.
    EXPECT_GT(thirsty->hydration->current(), thirsty->hydration->max() / 10);
}

TEST_F(Bots, ABotPicksUpWhatLiesAtItsFeet) {
    ASSERT_TRUE(StepUntil([&] { return AllInWorld(); }, 1500));
    Player* walker = Player::onlinePlayers(server).begin()->second;
    const ScriptableItem* berries = ScriptableItem::dict().FindByName("Berries");
    ASSERT_NE(berries, nullptr);
    NetworkServer& net = serving->server();
    // It keeps moving, so berries are put down where it stands every half second.
    auto held = [&] { return walker->inventory->Count(Item(*berries)); };
    bool took = false;
    for (int frame = 0; frame < 1000 && !took; ++frame) {
        if (frame % 25 == 0) {
            GameObject* drop = server.Instantiate("PickupGeneric", walker->transform().position());
            ASSERT_NE(drop, nullptr);
            // The content is set before Spawn, so the drop already holds its berries when the
            // server announces it. One drop holds two, the amount the loop waits for.
            drop->GetComponent<ItemDrop>()->SetContent(Item(*berries), 2);
            ASSERT_TRUE(net.Spawn(*drop));
        }
        Step();
        took = held() >= 2;
    }
    EXPECT_TRUE(took) << "through the interaction command, as a player takes it";
}

}  // namespace
}  // namespace kestrow::testing

namespace kestrow::testing {
namespace {

// A port nobody listens on: a server's, once it stopped.
int StoppedServerPort() {
    TempFolder data;
    World server(WorldOptions{.name = "server", .dataFolder = data.path()});
    LaunchOptions serving;
    serving.port = 0;
    EXPECT_TRUE(DedicatedServer(serving).Start(server));
    const int port = NetworkManagerKestrow::Of(server)->server().port();
    server.Shutdown();
    return port;
}

TEST(BotBackOff, WhileTheServerIsGoneEachWaitIsTwiceTheLastUpToThirtySeconds) {
    TempFolder botData;
    BotOptions options;
    options.port = StoppedServerPort();
    options.dataFolder = botData.path();
    Bot bot(1, options);
    ASSERT_TRUE(bot.Start());
    // The time right after Start stands for the first login, so eight entries give the seven waits
    // compared below.
    std::vector<double> loginTimes{bot.world().time()};
    while (loginTimes.size() < 8 && bot.world().time() < 300) {
        const int before = bot.logins();
        bot.Step(0.25f);
        if (bot.logins() != before) loginTimes.push_back(bot.world().time());
    }
    ASSERT_EQ(loginTimes.size(), 8u);
    // Doubling would give 48 after 24, but the wait is capped at 30. Together they take 135 s of
    // world time, well below the loop's limit of 300; the tolerance covers the 0.25 s steps and
    // the time a failed attempt takes.
    const std::vector<double> waits = {3, 6, 12, 24, 30, 30, 30};
    for (size_t i = 0; i < waits.size(); ++i)
        EXPECT_NEAR(loginTimes[i + 1] - loginTimes[i], waits[i], 0.6) << "wait " << i;
}

TEST(BotCountReport, PrintsWhenTheCountChangesAndEveryTenSecondsOtherwise) {
    struct Case {
        int inWorld;
        double now;
        bool printed;
    };
    BotCountReport report;
    // Each printed line restarts the ten seconds: the change at 10.6 prints, so the next unchanged
    // count is due at 20.6, and 21 is too early again.
    for (Case c : {Case{0, 0, true}, Case{0, 1, false}, Case{0, 9.9, false}, Case{1, 10.5, true},
                   Case{2, 10.6, true}, Case{2, 11, false}, Case{2, 20.6, true}, Case{2, 21, false},
                   Case{0, 21.5, true}}) {
        const auto line = report.Next(c.inWorld, 3, c.now);
        EXPECT_EQ(line.has_value(), c.printed) << c.inWorld << " at " << c.now;
        if (line) EXPECT_EQ(*line, "bots: " + std::to_string(c.inWorld) + " of 3 in the world");
    }
}

// The shipped level 1 on a dedicated server: a bot sent next to a wolf has
// that wolf (and not the wolves of the far corners) in its world.
TEST_F(Bots, ABotNextToAWolfOfTheLevelObservesItAndNotTheFarOnes) {
    ASSERT_TRUE(StepUntil([&] { return AllInWorld(); }, 1500));
    Player* bot1 = Player::onlinePlayers(server)["bot1"];
    GameObject* wolf = server.Find("Wolf 1");  // (40, -45)
    ASSERT_NE(wolf, nullptr);
    bot1->movement->Warp(wolf->transform().position() + Vector3(-12, 2, 0));
    for (int i = 0; i < 100; ++i)
        Step();
    std::set<std::string> seen;
    // The name alone would not do: isClient() leaves out any Monster in the bot's world that is
    // not a live network copy.
    for (Monster* monster : bots[0]->world().FindObjectsOfType<Monster>())
        if (monster->isClient()) seen.insert(monster->gameObject().name());
    EXPECT_EQ(seen, (std::set<std::string>{"Wolf 1"}));
}

// A bot's world holds copies only of the players its interest range shows: one
// that walks away is dropped from it, one that comes near is added.
TEST_F(Bots, ABotKeepsCopiesOnlyOfThePlayersNearIt) {
    ASSERT_TRUE(StepUntil([&] { return AllInWorld(); }, 1500));
    auto& online = Player::onlinePlayers(server);
    auto copies = [&] {
        std::set<std::string> names;
        for (Player* player : bots[0]->world().FindObjectsOfType<Player>())
            if (!player->isLocalPlayer()) names.insert(player->gameObject().name());
        return names;
    };
    // Puts bot3 5 units from bot1 and bot2 about 170 units away, at the opposite corner.
    online["bot1"]->movement->Warp({-60, 30, -60});
    online["bot2"]->movement->Warp({60, 30, 60});
    online["bot3"]->movement->Warp({-55, 30, -60});
    ASSERT_TRUE(StepUntil([&] { return copies() == std::set<std::string>{"bot3"}; }, 300))
        << copies().size();
    // Also checks the client's table of spawned objects, by network id, so bot2 is gone from the
    // network state and not just from the search.
    EXPECT_EQ(NetworkManagerKestrow::Of(bots[0]->world())
                  ->client()
                  .objects()
                  .spawned()
                  .count(online["bot2"]->netId()),
              0u);
    // The two swap places, so one wait covers both directions: bot3 must vanish and bot2 must come
    // back.
    online["bot2"]->movement->Warp({-60, 30, -55});
    online["bot3"]->movement->Warp({60, 30, 60});
    EXPECT_TRUE(StepUntil([&] { return copies() == std::set<std::string>{"bot2"}; }, 300));
}

}  // namespace
}  // namespace kestrow::testing
