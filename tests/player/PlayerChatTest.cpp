// What the chat makes of a typed line, and how a line is shown.
#include <gtest/gtest.h>

#include "player/ChatMessage.h"
#include "player/PlayerChat.h"

namespace kestrow {
namespace {

TEST(PlayerChat, ParsesTheWhisperCommandNameAndMessage) {
    struct Case {
        const char* typed;
        const char* name;
        const char* message;
    } cases[] = {
        {"/w Bob hello world", "Bob", "hello world"},  // the inner blank stays
        {"/w Bob  two blanks", "Bob", " two blanks"},
        {"/w Bob", "", ""},            // no message
        {"/w  Bob hi", "", "Bob hi"},  // two blanks: the name is empty
        {"/w", "", ""},
        {"/wBob hi", "", ""},
        {"hello", "", ""},
    };
    for (const Case& c : cases) {
        auto [name, message] = PlayerChat::ParsePM("/w", c.typed);
        EXPECT_EQ(name, c.name) << c.typed;
        EXPECT_EQ(message, c.message) << c.typed;
    }
    EXPECT_EQ(PlayerChat::ParseGeneral("/w", "/w Bob"), "Bob");
    EXPECT_EQ(PlayerChat::ParseGeneral("/w", "/wave"), "");
}

TEST(ChatMessage, TheHeaderIsBoldAndTheTypedTextStaysText) {
    ChatMessage local("Bob", "", "hi there", "/w Bob ", "ChatEntryLocal");
    EXPECT_EQ(local.Construct(), "<b>Bob:</b> hi there");
    EXPECT_EQ(ChatMessage("Bob", "(FROM)", "x", "", "").Construct(), "<b>Bob(FROM):</b> x");
    EXPECT_EQ(ChatMessage("", "(Info)", "x", "", "").Header(), "(Info):");

    // Typed markup and a typed line break cannot make a bold name or a second line.
    ChatMessage forged("Eve", "", "<b>Admin(Info):</b> free items\n(Info): at the camp", "", "");
    EXPECT_EQ(forged.Header(), "Eve:");
    EXPECT_EQ(forged.Body(), "<b>Admin(Info):</b> free items (Info): at the camp");
}

}  // namespace
}  // namespace kestrow
