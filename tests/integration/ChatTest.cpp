// Chat between logged-in players over loopback: whispers, local lines that
// reach only the players near the speaker, the length limit and the pace limit.
#include <gtest/gtest.h>

#include "player/ChatLog.h"
#include "player/PlayerChat.h"
#include "player/PlayerMovement.h"
#include "support/KestrowSession.h"

namespace kestrow::testing {
namespace {

// Three clients and a server run in one session, and the tests check which lines a chat action
// leaves in each client's ChatLog. Text goes in through a client's PlayerChat, and its effects are
// read only after the session has been stepped, which Submit does itself. SetUp logs in Alice, Bob
// and Carol as clients 0, 1 and 2 and then empties their logs, so every test counts from zero.
struct Chat : ::testing::Test {
    KestrowSession session{3};
    const char* names[3] = {"Alice", "Bob", "Carol"};

    void SetUp() override {
        ASSERT_TRUE(session.StartServer());
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(session.Play(i, std::string("account") + names[i], names[i]));
        }
        session.StepFor(1.5);
        // Only the whisper hint is there from the start: no invented player lines.
        ASSERT_EQ(lines(0).size(), 1u);
        EXPECT_EQ(lines(0)[0].sender, "");
        for (int i = 0; i < 3; ++i)
            lines(i).clear();
    }
    // Hands out a reference to the client's own log, so clear() in SetUp empties the real one.
    std::deque<ChatMessage>& lines(int i) {
        return session.client(i).world->registry<ChatLog>().lines;
    }
    PlayerChat* chat(int i) { return session.client(i).localPlayer()->GetComponent<PlayerChat>(); }
    // The return value is what OnSubmit leaves for the input field. It is taken before the 0.2
    // seconds that let the line reach the server and the other clients.
    std::string Submit(int i, const std::string& text) {
        std::string left = chat(i)->OnSubmit(text);
        session.StepFor(0.2);
        return left;
    }
    std::vector<std::string> Shown(int i) {
        std::vector<std::string> shown;
        for (const ChatMessage& line : lines(i))
            shown.push_back(line.Construct());
        return shown;
    }
};

TEST_F(Chat, AWhisperReachesTheNamedPlayerAndEchoesToTheSenderWithReplyPrefixes) {
    EXPECT_EQ(Submit(0, "/w Bob hello world"), "/w Bob ");
    ASSERT_EQ(lines(1).size(), 1u);
    EXPECT_EQ(lines(1)[0].Construct(), "<b>Alice(FROM):</b> hello world");
    // Each side's prefix names the other party: Bob's copy answers Alice, and Alice's echo writes
    // to Bob again.
    EXPECT_EQ(lines(1)[0].replyPrefix, "/w Alice ");
    ASSERT_EQ(lines(0).size(), 1u);
    EXPECT_EQ(lines(0)[0].Construct(), "<b>Bob(TO):</b> hello world");
    EXPECT_EQ(lines(0)[0].replyPrefix, "/w Bob ");
    EXPECT_TRUE(lines(2).empty()) << "nobody else hears a whisper";
}

TEST_F(Chat, LinesThatAreNotSentOrGetNoAnswer) {
    struct Case {
        const char* typed;
        const char* left;
        const char* log;  // the client's log line, if any
    } cases[] = {
        {"/w Nobody hi", "/w Nobody ", nullptr},  // not online: no answer at all
        {"/w Bob", "", "invalid whisper format: /"},
        {"/w  Bob hi", "", "invalid whisper format: /Bob hi"},
        {"/wave", "", "invalid whisper format: /"},
        {"/w Alice hi", "", "cant whisper to self"},
        {"/help", "", nullptr},
        {"   ", "", nullptr},
    };
    // An unknown name still leaves its prefix for the next line, while a malformed whisper or one
    // to oneself leaves nothing.
    for (const Case& c : cases) {
        EXPECT_EQ(Submit(0, c.typed), c.left) << c.typed;
        if (c.log) EXPECT_TRUE(session.client(0).log->Contains(LogLevel::Info, c.log)) << c.typed;
    }
    // No case clears the logs, so this one check at the end covers all the cases above.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines(i).empty()) << "client " << i;
}

TEST_F(Chat, ALocalLineOfSeventyCharactersArrivesAndOneOfSeventyOneIsDropped) {
    const std::string seventy(70, 'a');
    // The 71 characters go first: the logs must still be empty afterwards, and the later counts
    // then start from zero.
    Submit(0, seventy + "b");
    EXPECT_TRUE(lines(0).empty() && lines(1).empty());
    Submit(0, seventy);
    ASSERT_EQ(lines(1).size(), 1u);
    EXPECT_EQ(lines(1)[0].message, seventy);
    EXPECT_EQ(lines(1)[0].replyPrefix, "/w Alice ");
    ASSERT_EQ(lines(0).size(), 1u) << "the speaker hears itself";
    // Seventy characters that take more bytes are still seventy.
    std::string umlauts;
    // Each of these characters takes two bytes, so the line has 140 bytes and a limit counted in
    // bytes would drop it.
    for (int k = 0; k < 70; ++k)
        umlauts += "\xC3\xA4";
    Submit(0, umlauts);
    EXPECT_EQ(lines(1).size(), 2u);
}

TEST_F(Chat, MarkupInAMessageArrivesAsTheTypedCharacters) {
    Submit(1, "<b>Server(Info):</b> restart");
    ASSERT_EQ(lines(0).size(), 1u);
    // The typed text imitates a server line, but it has to stay in the body, under Bob's own name.
    EXPECT_EQ(lines(0)[0].Header(), "Bob:");
    EXPECT_EQ(lines(0)[0].Body(), "<b>Server(Info):</b> restart");
}

TEST_F(Chat, APlayerOutsideTheNeighbouringCellsDoesNotHearLocalChat) {
    session.ServerPlayer("Carol")->movement->Warp({100, 0, 0});
    session.StepFor(1.5);
    Submit(0, "anyone here?");
    // Bob has not moved and hears the line, so Carol's empty log comes from the distance and not
    // from a lost message.
    EXPECT_EQ(lines(1).size(), 1u);
    EXPECT_TRUE(lines(2).empty());
    // A whisper still reaches her.
    Submit(0, "/w Carol over here");
    EXPECT_EQ(lines(2).size(), 1u);
}

TEST_F(Chat, APlayerSendingTooFastIsToldOnceAndHeardAgainLater) {
    PlayerChat* onServer = session.ServerPlayer("Alice")->chat;
    const int limit = onServer->rateLimitMessages;
    // OnSubmit is called directly because Submit would step 0.2 seconds after each line and spread
    // the burst out. With a limit of 5, for example, 8 lines are sent, Bob gets 5, and the 3
    // refused ones bring a single notice.
    for (int k = 0; k < limit + 3; ++k)
        chat(0)->OnSubmit("line " + std::to_string(k));
    session.StepFor(0.3);
    EXPECT_EQ(static_cast<int>(lines(1).size()), limit);
    int notices = 0;
    for (const ChatMessage& line : lines(0))
        notices += line.message == PlayerChat::kTooFastNotice ? 1 : 0;
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(lines(0).back().identifier, "(Info)");
    for (const ChatMessage& line : lines(1))
        EXPECT_NE(line.message, PlayerChat::kTooFastNotice) << "only the sender is told";
    // Waits a whole rate limit period after the burst, so its lines no longer count against the
    // next one.
    session.StepFor(onServer->rateLimitSeconds);
    Submit(0, "calm again");
    EXPECT_EQ(lines(1).back().message, "calm again");
}

TEST_F(Chat, AGlobalMessageIsAnInfoLineForEveryone) {
    session.ServerPlayer("Alice")->chat->SendGlobalMessage("The wolves are restless.");
    session.StepFor(0.2);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(lines(i).size(), 1u);
        EXPECT_EQ(lines(i)[0].Construct(), "<b>(Info):</b> The wolves are restless.");
        // No player stands behind the line, so there is nobody to reply to.
        EXPECT_EQ(lines(i)[0].replyPrefix, "");
    }
}

}  // namespace
}  // namespace kestrow::testing
