// The operator's console and chat commands against a real server world over loopback:
// every command from a pipe with its audit row, bans (offline, by address, their end
// and their survival of a restart), mutes, roles, and a shutdown with its countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OperatorSession.h"
#include "app/ServerStopSave.h"
#include "items/Inventory.h"
#include "items/ItemRegistry.h"
#include "player/PlayerInventory.h"
#include "player/PlayerMovement.h"
#include "vitals/Health.h"

namespace kestrow::testing {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

bool AnyContains(const std::vector<std::string>& lines, const std::string& fragment) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    });
}

// Client 0 is root playing Admin, an administrator by the settings, and client 1 is joe playing
// Joe, who has no role. Both are in the world before a test starts.
struct Operators : ::testing::Test {
    OperatorSession ops;
    void SetUp() override {
        ASSERT_TRUE(ops.Start());
        ASSERT_TRUE(ops.Play(0, "root", "Admin"));
        ASSERT_TRUE(ops.Play(1, "joe", "Joe"));
        ops.session.StepFor(1);
    }
    // Looks the server's own copy of the player up at each call, so no pointer is held across
    // steps in which he may leave.
    Player* joe() { return ops.session.ServerPlayer("Joe"); }
};

}  // namespace

TEST_F(Operators, EachConsoleCommandAnswersAndLeavesAnAuditRow) {
    joe()->health->SetCurrent(10);
    // The order of the rows matters, since each runs in the state the earlier ones left: the
    // second "op joe" fails because the first worked, "bans" is empty only after the unmute and
    // unban, and the kick is last because the rows before it need joe in the world.
    struct Case {
        const char* line;
        const char* answer;  // a fragment of some answered line
        // Whether the audited result must begin with "failed: ". The answer on the console is
        // matched by its fragment alone.
        bool failed;
    } cases[] = {
        {"help", "ban ACCOUNT|--address ADDRESS [DURATION] [REASON]", false},
        {"help kick", "kick ACCOUNT|CHARACTER [REASON]: disconnects a player", false},
        {"status", "2 in the world, 0 in the lobby; level", false},
        {"status", "database writer:", false},
        {"players", "joe  Joe  127.0.0.1  ping ", false},
        {"players", "2 connected", false},
        {"say The bridge is open", "said: The bridge is open", false},
        {"save", "saving 2 players and the world", false},
        {"op joe", "joe is an administrator", false},
        {"op joe", "joe is an administrator already", true},
        {"ops", "root (settings file)", false},
        {"deop joe", "joe is no longer an administrator", false},
        {"deop root", "root is named in the settings file", true},
        {"mute joe 10m spam", "joe muted until ", false},
        {"unmute joe", "joe unmuted", false},
        {"unmute joe", "joe is not muted", true},
        {"ban ghost 1h cheating", "account ghost banned until ", false},
        {"bans", "ban ghost until ", false},
        {"unban ghost", "ghost unbanned", false},
        {"bans", "no bans or mutes", false},
        {"tp Joe 3 0 4", "Joe moved to 3.0 0.0 4.0", false},
        {"tp joe Admin", "Joe moved to ", false},
        {"tp Nobody 1 2 3", "Nobody is not in the world", true},
        {"give Joe Stone 3", "gave 3 Stone to Joe", false},
        {"give Joe NoSuchThing", "no item named NoSuchThing", true},
        {"heal joe", "Joe healed", false},
        {"shutdown 300 maintenance", "stopping in 300 s: maintenance", false},
        {"shutdown cancel", "shutdown called off", false},
        {"dance", "unknown command 'dance'", true},
        {"kick joe enough", "kicked joe: enough", false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> answer = ops.Console(c.line);
        EXPECT_TRUE(AnyContains(answer, c.answer))
            << c.line << " answered " << (answer.empty() ? "" : answer[0]);
    }
    EXPECT_EQ(ops.session.client(1).world->registry<ChatLog>().lines.empty(), false);
    EXPECT_TRUE(AnyContains(ops.Notices(1), "[Server] The bridge is open"));
    EXPECT_EQ(ops.session.server().world->service<ServerOperations>(), ops.operations);
    ASSERT_TRUE(ops.session.AwaitOffline(1)) << "the kicked client hangs up";
    EXPECT_EQ(ops.session.LastClientError(1), "kicked: enough");
    // The audit: one row per command, in order, with its actor, words and result.
    SQLite::Database file = ops.session.OpenFile();
    // Refused and unknown commands count too: "dance" leaves a row like the others.
    EXPECT_EQ(file.execAndGet("SELECT COUNT(*) FROM operator_audit").getInt(),
              static_cast<int>(std::size(cases)));
    // Rowid order is taken as the order in which the commands ran, which lets the loop pair each
    // row with its case.
    SQLite::Statement rows(file,
                           "SELECT actor, command, arguments, result FROM operator_audit "
                           "ORDER BY rowid");
    for (const Case& c : cases) {
        ASSERT_TRUE(rows.executeStep());
        const std::string line = c.line;
        // Splits at the first blank as the audit does: "tp Joe 3 0 4" becomes "tp" and "Joe 3 0
        // 4". For "status" there is no blank, so substr(0, npos) yields the whole line and the
        // arguments are expected empty.
        const size_t blank = line.find(' ');
        EXPECT_EQ(rows.getColumn(0).getString(), "console");
        EXPECT_EQ(rows.getColumn(1).getString(), line.substr(0, blank)) << c.line;
        EXPECT_EQ(rows.getColumn(2).getString(),
                  blank == std::string::npos ? "" : line.substr(blank + 1))
            << c.line;
        const std::string result = rows.getColumn(3).getString();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; a "failed: " later in the text would not count.
        EXPECT_EQ(result.rfind("failed: ", 0) == 0, c.failed) << c.line << ": " << result;
        EXPECT_NE(result.find(c.answer), std::string::npos) << c.line << ": " << result;
    }
}

// The table of commands above checks what is answered; here the server's player is read back after
// each command.
TEST_F(Operators, TheCommandsChangeTheWorldTheySayTheyChange) {
    joe()->health->SetCurrent(10);
    ops.Console("heal Joe");
    EXPECT_EQ(joe()->health->current(), joe()->health->max());
    ops.Console("tp Joe 6 0 -2");
    EXPECT_NEAR(joe()->transform().position().x, 6, 0.01);
    EXPECT_NEAR(joe()->transform().position().z, -2, 0.01);
    const ScriptableItem* stone = ItemRegistry::Current().FindByName("Stone");
    ASSERT_NE(stone, nullptr);
    // Counts from what Joe already carries, so the test doesn't depend on his starting items.
    const int before = joe()->inventory->Count(Item(*stone));
    ops.Console("give Joe Stone 4");
    EXPECT_EQ(joe()->inventory->Count(Item(*stone)), before + 4);
}

// Works without the fixture because carl must not have been online, nor have an account, when the
// ban is imposed.
TEST(OperatorBans, AnOfflineBanRefusesTheNextLoginWithItsReasonUntilItEnds) {
    OperatorSession ops;
    ASSERT_TRUE(ops.Start());
    const DateTime now = ops.operations->records().Now();
    ops.Console("ban carl 2h griefing at spawn");
    const DateTime end = ops.operations->records().Find(SanctionKind::Ban, "carl")->until;
    // Two hours are 7200 seconds. The second of tolerance is there because the world's clock runs
    // on between reading Now and running the command.
    EXPECT_NEAR(static_cast<double>(end.ticks - now.ticks) / kTicksPerSecond, 7200, 1);
    const std::string until = OperatorRecords::FormatUntil(end);
    ASSERT_TRUE(ops.session.StartClient(0, "carl", "secret"));
    ASSERT_TRUE(ops.session.AwaitOffline(0));
    EXPECT_EQ(ops.session.LastClientError(0),
              "account banned until " + until + ": griefing at spawn");
    EXPECT_EQ(ops.session.Count("SELECT COUNT(*) FROM accounts WHERE name = 'carl'"), 0)
        << "refused before the password check, which would have made the account";
    // A restart keeps the ban.
    ASSERT_TRUE(ops.Restart());
    // Restart attaches a new ServerOperations, so the refusal can only come from the ban stored in
    // the database file. The end time must also come back unchanged, since the text was formatted
    // before the restart.
    ASSERT_TRUE(ops.session.StartClient(0, "carl", "secret"));
    ASSERT_TRUE(ops.session.AwaitOffline(0));
    EXPECT_EQ(ops.session.LastClientError(0),
              "account banned until " + until + ": griefing at spawn");
    // Once its time is up, the ban has ended and is gone from the file too.
    ops.operations->records().SetNow(DateTime{end.ticks + kTicksPerSecond});
    // The clock now stands one second past the end. Carl gets in without anyone lifting the ban.
    ASSERT_TRUE(ops.session.LogIn(1, "carl"));
    EXPECT_TRUE(
        ops.session.server().log->ContainsFragment(LogLevel::Info, "the ban of carl ended"));
    EXPECT_EQ(ops.session.Count("SELECT COUNT(*) FROM operator_sanctions"), 0);
}

TEST(OperatorBans, AnAddressBanRefusesEveryAccountFromThereAndKicksThoseOnline) {
    OperatorSession ops(OperatorSession::Defaults(), 3);
    ASSERT_TRUE(ops.Start());
    ASSERT_TRUE(ops.Play(0, "root", "Admin"));
    const auto answer = ops.Console("ban --address 127.0.0.1 30m flooding");
    EXPECT_TRUE(AnyContains(answer, "address 127.0.0.1 banned until "));
    EXPECT_TRUE(AnyContains(answer, "kicked 127.0.0.1"));
    ASSERT_TRUE(ops.session.AwaitOffline(0));
    EXPECT_EQ(ops.session.LastClientError(0).rfind("address banned until ", 0), 0u);
    // This account was never named in a sanction, so the refusal rests on the address alone.
    ASSERT_TRUE(ops.session.StartClient(1, "someone", "secret"));
    ASSERT_TRUE(ops.session.AwaitOffline(1));
    EXPECT_NE(ops.session.LastClientError(1).find(": flooding"), std::string::npos);
    // A missing address, one whose 300 exceeds the 255 an IPv4 part can hold, and an account name
    // that isn't accepted all get the usage line.
    for (const char* bad : {"ban --address", "ban --address 300.1.1.1", "ban bad-name"})
        EXPECT_TRUE(AnyContains(ops.Console(bad), "usage: ban")) << bad;
    ops.Console("unban --address 127.0.0.1");
    EXPECT_TRUE(ops.session.LogIn(2, "someone"));
}

TEST_F(Operators, AMutedPlayerIsToldWhyAndNobodyHearsIt) {
    ops.Console("mute joe 5m spamming");
    ASSERT_TRUE(AnyContains(ops.Notices(1), "You are muted until "));
    // Clearing after the mute's own notice leaves just the answers to the two lines typed next,
    // which the count of 2 below relies on.
    ops.ClearChat(0);
    ops.ClearChat(1);
    ops.Type(1, "buy gold cheap");
    // A whisper goes a different way from local chat, and the mute has to stop both.
    ops.Type(1, "/w Admin buy gold");
    EXPECT_TRUE(ops.Heard(0).empty());
    ASSERT_EQ(ops.Notices(1).size(), 2u);
    EXPECT_NE(ops.Notices(1)[0].find(": spamming"), std::string::npos);
    ops.Console("unmute joe");
    ops.Type(1, "sorry");
    // Comparing the whole list shows that the lines typed while muted were dropped and not held
    // back for delivery after the unmute.
    EXPECT_EQ(ops.Heard(0), std::vector<std::string>{"sorry"});
    // A mute ends on its own too.
    ops.Console("mute joe 1m");
    OperatorRecords& records = ops.operations->records();
    // Moves the records' clock to one second after the mute's end, sparing the test a minute of
    // stepping.
    records.SetNow(
        DateTime{records.Find(SanctionKind::Mute, "joe")->until.ticks + kTicksPerSecond});
    ops.Type(1, "back again");
    EXPECT_TRUE(AnyContains(ops.Heard(0), "back again"));
}

TEST_F(Operators, AnAdministratorsChatCommandRunsAndAnyoneElsesIsRefused) {
    EXPECT_TRUE(AnyContains(ops.Notices(1), "Welcome to the test server"));
    ops.ClearChat(0);
    ops.ClearChat(1);
    ops.Type(1, "/kick root");
    // Comparing the whole list makes the refusal the one notice joe gets, with no answer from the
    // command besides.
    EXPECT_EQ(ops.Notices(1), std::vector<std::string>{ServerOperations::kNotAllowed});
    EXPECT_TRUE(ops.session.server().log->ContainsFragment(
        LogLevel::Warning, "refused command of joe (not an administrator): /kick"));
    EXPECT_NE(ops.session.ConnectionOf("root"), nullptr);
    EXPECT_TRUE(ops.Heard(0).empty()) << "a command is never said aloud";
    // Being an administrator is not enough for this command: root's chat is refused as well, so
    // roles are given from the console.
    ops.Type(0, "/op joe");
    EXPECT_TRUE(AnyContains(ops.Notices(0), "op is for the server's console only"));
    // The player is named by character here, yet the answer gives the account, joe.
    ops.Type(0, "/kick Joe behave");
    EXPECT_TRUE(AnyContains(ops.Notices(0), "kicked joe: behave"));
    ASSERT_TRUE(ops.session.AwaitOffline(1));
    EXPECT_EQ(ops.session.LastClientError(1), "kicked: behave");
    // A command from chat is audited under the account that typed it, not "console", and its
    // arguments are kept as typed.
    EXPECT_EQ(ops.session.Count("SELECT COUNT(*) FROM operator_audit WHERE actor = 'root' AND "
                                "command = 'kick' AND arguments = 'Joe behave'"),
              1);
}

// The limit depends on what the line is. The same 150 letters are dropped as local chat but pass
// behind "/say ", while a whisper, though it starts with a slash, keeps the chat limit.
TEST_F(Operators, ACommandMayBeLongerThanAChatLine) {
    const std::string text(150, 'a');
    ops.ClearChat(1);
    ops.Type(0, text);
    EXPECT_TRUE(ops.Heard(1).empty()) << "a local line of 150 characters is dropped";
    ops.Type(0, "/say " + text);
    EXPECT_TRUE(AnyContains(ops.Notices(1), "[Server] " + text));
    EXPECT_EQ(ops.Chat(0)->LongestFor("/say x"), PlayerChat::kCommandMaxLength);
    EXPECT_EQ(ops.Chat(0)->LongestFor("/w Joe x"), ops.Chat(0)->maxLength);
    EXPECT_EQ(ops.Chat(0)->LongestFor("hello"), ops.Chat(0)->maxLength);
}

TEST(OperatorRoles, RefusedCommandsAreLoggedAFewASecondAndOpGivesTheRole) {
    ServerSettings settings = OperatorSession::Defaults();
    // One line a second makes the limit show with a handful of refused commands.
    settings.commandLogLinesPerSecond = 1;
    OperatorSession ops(settings, 1);
    ASSERT_TRUE(ops.Start());
    ASSERT_TRUE(ops.Play(0, "joe", "Joe"));
    ops.session.StepFor(0.5);
    ops.ClearChat(0);
    // Submits directly rather than through Type, which steps 0.3 s after each line: four of those
    // would take 1.2 s and could earn a second log line.
    for (int i = 0; i < 4; ++i)
        ops.Chat(0)->OnSubmit("/status");
    ops.session.StepFor(0.3);
    // The limit applies to the log alone; the player is still answered all four times.
    EXPECT_EQ(ops.Notices(0), std::vector<std::string>(4, ServerOperations::kNotAllowed));
    size_t logged = 0;
    for (const std::string& line : ops.session.server().log->Texts(LogLevel::Warning))
        logged += line.rfind("refused command of joe", 0) == 0 ? 1 : 0;
    EXPECT_EQ(logged, 1u);
    ops.Console("op joe");
    // The role outlives a restart.
    ASSERT_TRUE(ops.Restart());
    // The restart cuts the old connection, and the client has to be seen offline before it logs in
    // again. Select then takes the first character, the one Play used earlier.
    ASSERT_TRUE(ops.session.AwaitOffline(0));
    ASSERT_TRUE(ops.session.LogIn(0, "joe") && ops.session.Select(0, 0));
    ops.session.StepFor(0.5);
    ops.ClearChat(0);
    ops.Type(0, "/status");
    // Before the restart this same command was refused, so an answer shows that the role was read
    // back from the database.
    EXPECT_TRUE(AnyContains(ops.Notices(0), "1 in the world"));
}

// Follows a shutdown from the command through the notices to the database rows it must leave
// behind.
TEST_F(Operators, AShutdownCountsDownInChatThenSavesEveryPlayer) {
    bool stopped = false;
    // Stands in for ending the process: it notes the stop and saves while the server world still
    // exists. It holds a reference to a local, which is fine as long as the world is stepped only
    // within this test.
    ops.operations->onStop = [&] {
        stopped = true;
        EXPECT_TRUE(ServerStopSave::SaveIfServing(*ops.session.server().world));
    };
    // Gives Joe a position that can be recognised in the saved row; the last check looks for this
    // x of 7.
    joe()->movement->Warp({7, 0, 7});
    ops.ClearChat(1);
    ops.Console("shutdown 12 update");
    // The bound makes a stop that never comes fail the test instead of stepping forever.
    ASSERT_TRUE(ops.session.StepUntil([&] { return stopped; }, 800));
    const std::vector<std::string> expected = {
        "Server shutting down in 12 s: update", "Server shutting down in 10 s: update",
        "Server shutting down in 5 s: update",  "Server shutting down in 4 s: update",
        "Server shutting down in 3 s: update",  "Server shutting down in 2 s: update",
        "Server shutting down in 1 s: update"};
    // The delay itself is announced at once, then 10, then each second from 5 down. Exact
    // comparison also proves that 11 and 9 to 6 stay silent.
    EXPECT_EQ(ops.Notices(1), expected);
    // No character may be left marked online, and the next count shows that both rows are there,
    // so the zero doesn't come from an empty table.
    EXPECT_EQ(ops.session.Count("SELECT COUNT(*) FROM characters WHERE online = 1"), 0);
    EXPECT_EQ(ops.session.Count("SELECT COUNT(*) FROM characters WHERE online = 0"), 2);
    EXPECT_NEAR(ops.session.OpenFile()
                    .execAndGet("SELECT x FROM characters WHERE name = 'Joe'")
                    .getDouble(),
                7, 0.01);
}

}  // namespace kestrow::testing

namespace kestrow::testing {

// Joe takes the single place. Carl is then turned away, while root, an administrator by the
// settings, gets in above the limit.
TEST(OperatorSettings, AFullServerRefusesAnotherPlayerButLetsAnAdministratorIn) {
    ServerSettings settings = OperatorSession::Defaults();
    settings.maxPlayers = 1;
    OperatorSession ops(settings, 3);
    ASSERT_TRUE(ops.Start());
    ASSERT_TRUE(ops.Play(0, "joe", "Joe"));
    ASSERT_TRUE(ops.session.StartClient(1, "carl", "secret"));
    ASSERT_TRUE(ops.session.AwaitOffline(1));
    EXPECT_EQ(ops.session.LastClientError(1), "server full");
    EXPECT_TRUE(ops.session.LogIn(2, "root"));
}

TEST(OperatorSettings, TheChatPaceOfTheSettingsHoldsForEveryPlayer) {
    ServerSettings settings = OperatorSession::Defaults();
    settings.chatRateMessages = 2;
    settings.chatRateSeconds = 10;
    OperatorSession ops(settings, 2);
    ASSERT_TRUE(ops.Start());
    ASSERT_TRUE(ops.Play(0, "root", "Admin"));
    ASSERT_TRUE(ops.Play(1, "joe", "Joe"));
    ops.session.StepFor(1);
    ops.ClearChat(0);
    ops.ClearChat(1);
    // The three lines go out with no step between them, and the half second after is far inside
    // the 10 second window. The first two use up the allowance and the third is refused.
    for (const char* line : {"one", "two", "three"})
        ops.Chat(1)->OnSubmit(line);
    ops.session.StepFor(0.5);
    EXPECT_EQ(ops.Heard(0), (std::vector<std::string>{"one", "two"}));
    // The sender is told once, for the third line; the two that passed bring him no notice.
    EXPECT_EQ(ops.Notices(1), std::vector<std::string>{PlayerChat::kTooFastNotice});
}

}  // namespace kestrow::testing
