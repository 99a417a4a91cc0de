// The chat panel on a host, driven like a player: Enter, typing, clicks.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/ui/HeadlessUiDriver.h"
#include "player/ChatLog.h"
#include "player/MovementWorlds.h"
#include "player/Player.h"
#include "player/PlayerChat.h"
#include "ui/UIChat.h"

namespace kestrow::testing {
namespace {

// Runs a host world with just the chat widget and plays it through a headless interface driver.
// The setup starts the host and goes on once the local player exists and the panel shows. The
// tests then either add lines straight to the world's ChatLog or type them with keys, and read the
// result from the panel's content and its input field. Input and drawing take effect as frames
// run, so frames separate an action from the check that depends on it.
struct ChatPanel : ::testing::Test {
    MovementPeer host = MakeMovementPeer("host", AddFloor);
    HeadlessUiDriver ui{*host.world};
    UIChat* chat = nullptr;
    PlayerChat* own = nullptr;

    void SetUp() override {
        host.manager->playerTemplate = "Survivor";
        // The chat as the client's screens carry it, without the rest of them
        // (whose cursor locking hides the pointer from the widgets).
        nlohmann::json screens;
        // An absent or empty file makes the JSON parser throw, which fails the test here and not
        // later at a null panel.
        std::ifstream(std::string(KESTROW_DATA_DIR) + "/templates/ui/ClientScreens.json") >>
            screens;
        for (const nlohmann::json& child : screens["children"])
            if (child["name"] == "Chat")
                ASSERT_NE(host.world->InstantiateDefinition(child), nullptr);
        chat = UIChat::singleton(*host.world);
        ASSERT_NE(chat, nullptr);
        // This frame has to run before StartHost: it is the one moment with a panel but no local
        // player.
        ui.Frame();
        EXPECT_FALSE(chat->panel->activeSelf()) << "no local player, no panel";
        ASSERT_TRUE(host.manager->StartHost());
        // At most 100 frames, so a player who never appears fails the assertion below and does not
        // hang the test.
        for (int i = 0; i < 100 && !Player::localPlayer(*host.world); ++i)
            ui.Frame();
        Player* player = Player::localPlayer(*host.world);
        ASSERT_NE(player, nullptr);
        own = player->chat;
        ui.Frames(3);
        ASSERT_TRUE(chat->panel->activeSelf());
    }
    ChatLog& log() { return host.world->registry<ChatLog>(); }
    // Compares the whole raw message, without sender or markup, and gives the first match or null.
    // Use the entry before the log changes again.
    const UIChatEntry* Find(const std::string& message) {
        for (const UIChatEntry& entry : chat->content())
            if (entry.message.message == message) return &entry;
        return nullptr;
    }
};

// No invented player lines: a new player sees only how to whisper, nobody talking.
TEST_F(ChatPanel, ShowsOnlyTheWhisperHintAndKeepsAtMostAHundredLines) {
    ASSERT_EQ(chat->content().size(), 1u);
    EXPECT_EQ(chat->content()[0].message.Construct(), "<b>(Info):</b>   Use /w NAME to whisper");
    for (int k = 0; k < 99; ++k)
        log().Add(ChatMessage("Bob", "", "line " + std::to_string(k), "/w Bob ", "ChatEntryLocal"));
    EXPECT_EQ(chat->content().size(), 100u);
    log().Add(ChatMessage("Bob", "", "the 101st", "/w Bob ", "ChatEntryLocal"));
    ui.Frame();
    EXPECT_EQ(chat->content().size(), 100u);
    EXPECT_EQ(chat->content().front().message.message, "line 0") << "the oldest went";
    EXPECT_EQ(chat->content().back().message.message, "the 101st");
}

TEST_F(ChatPanel, ClickingALineOfBobPreparesAWhisperToBobAndAnInfoLineDoesNothing) {
    log().Add(ChatMessage("Bob", "", "over here", "/w Bob ", "ChatEntryLocal"));
    ui.Frames(2);
    // The hint's text itself starts with two spaces, and Find needs them. The click goes to where
    // the line was last drawn, hence the frames before it.
    ui.Click(Find("  Use /w NAME to whisper")->lastCenter);
    ui.Frames(2);
    EXPECT_EQ(chat->messageInput.text, "");
    ui.Click(Find("over here")->lastCenter);
    ui.Frames(10);
    EXPECT_EQ(chat->messageInput.text, "/w Bob ");
    EXPECT_TRUE(chat->inputFocused());
}

TEST_F(ChatPanel, EnterOnAnEmptyFieldSendsNothingAndLeavesItEmpty) {
    // A count taken beforehand, since the log already holds the hint.
    const size_t before = log().lines.size();
    ui.Tap(KeyCode::Return);
    ui.Frames(2);
    ASSERT_TRUE(chat->inputFocused()) << "Enter focuses the field";
    ui.Tap(KeyCode::Return);
    ui.Frames(3);
    EXPECT_EQ(chat->messageInput.text, "");
    EXPECT_EQ(log().lines.size(), before);
}

TEST_F(ChatPanel, ATypedLineIsSentAndAfterAWhisperTheFieldKeepsThePrefixUnfocused) {
    ui.Tap(KeyCode::Return);
    ui.Frames(2);
    ui.Type("hello camp");
    ui.Tap(KeyCode::Return);
    ui.Frames(5);
    ASSERT_NE(Find("hello camp"), nullptr) << "the host hears itself";
    EXPECT_EQ(chat->messageInput.text, "");

    // The field lost its focus with the first message, so another Enter must open it before
    // typing.
    ui.Tap(KeyCode::Return);
    ui.Frames(2);
    ui.Type("/w Bob are you there");
    ui.Tap(KeyCode::Return);
    ui.Frames(3);
    EXPECT_EQ(chat->messageInput.text, "/w Bob ");
    EXPECT_FALSE(chat->inputFocused()) << "the same Enter does not focus the field again";
}

TEST_F(ChatPanel, TheFieldTakesNoMoreThanTheLongestMessage) {
    ui.Tap(KeyCode::Return);
    ui.Frames(2);
    // The 80 characters must exceed maxLength: the check is for equality, so the field has to fill
    // up to its limit.
    ui.Type(std::string(80, 'x'));
    ui.Frames(2);
    EXPECT_EQ(chat->messageInput.text.size(), static_cast<size_t>(own->maxLength));
}

}  // namespace
}  // namespace kestrow::testing
