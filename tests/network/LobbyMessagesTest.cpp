// The lobby's messages as bytes: ids derived from type names, bodies in field
// order, frames as the transport sends them.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "network/CharacterCreateMsg.h"
#include "network/CharacterDeleteMsg.h"
#include "network/CharacterSelectMsg.h"
#include "network/CharactersAvailableMsg.h"
#include "network/ErrorMsg.h"
#include "network/LoginMsg.h"
#include "network/LoginSuccessMsg.h"
#include "platform/net/CodecTesting.h"
#include "platform/net/MessageFrame.h"
#include "platform/net/NetworkMessage.h"

namespace kestrow {
namespace {

using testing::Bytes;
using Preview = CharactersAvailableMsg::CharacterPreview;

// Encodes the id and the body, without the frame. EXPECT does not stop the test, so a failed write
// logs the writer's error and still returns what the writer holds. The bytes are copied out
// because the span ends with the writer.
template <class M>
Bytes MessageBytes(const M& message) {
    NetworkWriter writer;
    EXPECT_TRUE(WriteMessage(writer, message)) << writer.error();
    return {writer.ToSpan().begin(), writer.ToSpan().end()};
}

// Puts the length header in front of the message, for tests that check what goes over the wire.
template <class M>
Bytes FrameBytes(const M& message) {
    Bytes frame;
    EXPECT_TRUE(FrameMessage(MessageBytes(message), frame));
    return frame;
}

// Leftover bytes count as a failure too, so a reader that stops early cannot pass as a correct
// decode.
template <class M>
bool Decodes(std::span<const uint8_t> bytes, M& message) {
    NetworkReader reader(bytes);
    return ReadMessage(reader, message) && reader.Remaining() == 0;
}

// ASSERT_TRUE returns from this helper alone and needs it to be void; the calling test goes on
// with its next message.
template <class M>
void ExpectRoundTripAndEveryCutRefused(const M& message) {
    const Bytes bytes = MessageBytes(message);
    M decoded{};
    ASSERT_TRUE(Decodes(bytes, decoded)) << M::kTypeName;
    EXPECT_EQ(decoded, message) << M::kTypeName;
    // Each cut is read into a fresh message, so fields left by an earlier attempt cannot hide a
    // missing one.
    testing::ExpectEveryCutRefused(bytes, [](NetworkReader& reader) {
        M cut{};
        return ReadMessage(reader, cut);
    });
}

TEST(LobbyMessages, IdsFollowFromTheTypeNames) {
    // Proves that the id can be computed at compile time; the table below compares the values at
    // run time.
    static_assert(MessageId<ErrorMsg>() == 0x1D90);
    struct Case {
        std::string_view name;
        uint16_t computed;
        uint16_t expected;
    };
    const Case cases[] = {
        {LoginMsg::kTypeName, MessageId<LoginMsg>(), 0xF88F},
        {LoginSuccessMsg::kTypeName, MessageId<LoginSuccessMsg>(), 0x4FB0},
        {ErrorMsg::kTypeName, MessageId<ErrorMsg>(), 0x1D90},
        {CharacterCreateMsg::kTypeName, MessageId<CharacterCreateMsg>(), 0x8433},
        {CharacterDeleteMsg::kTypeName, MessageId<CharacterDeleteMsg>(), 0xAD24},
        {CharacterSelectMsg::kTypeName, MessageId<CharacterSelectMsg>(), 0x7033},
        {CharactersAvailableMsg::kTypeName, MessageId<CharactersAvailableMsg>(), 0xE479},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.computed, c.expected) << c.name;
}

// Two byte orders meet here. The frame length is big-endian and counts the id, the id itself is
// little-endian: LoginSuccessMsg has no body, so its length is 2 and 0x4FB0 goes out as B0 4F.
// Signed numbers are zigzag-coded, so index 1 becomes 2. A text starts with its byte count plus
// one in 16 bits, which makes "no" start with 03 00.
TEST(LobbyMessages, FramesHaveTheirExactBytes) {
    EXPECT_EQ(FrameBytes(LoginSuccessMsg{}), (Bytes{0x00, 0x00, 0x00, 0x02, 0xB0, 0x4F}));
    EXPECT_EQ(FrameBytes(CharacterSelectMsg{1}), (Bytes{0x00, 0x00, 0x00, 0x03, 0x33, 0x70, 0x02}));
    EXPECT_EQ(MessageBytes(ErrorMsg{"no", true}), (Bytes{0x90, 0x1D, 0x03, 0x00, 'n', 'o', 0x01}));
    EXPECT_EQ(MessageBytes(CharactersAvailableMsg{std::vector<Preview>{{"Ann", "Warrior"}}}),
              (Bytes{0x79, 0xE4, 0x02, 0x04, 0x00, 'A', 'n', 'n', 0x08, 0x00, 'W', 'a', 'r', 'r',
                     'i', 'o', 'r'}));
}

TEST(LobbyMessages, NoCharactersIsAnEmptyListNotNone) {
    const Bytes bytes = MessageBytes(CharactersAvailableMsg{});
    EXPECT_EQ(bytes, (Bytes{0x79, 0xE4, 0x00}));
    // Starts as none, so the check fails unless decoding really sets an empty list.
    CharactersAvailableMsg decoded{std::nullopt};
    ASSERT_TRUE(Decodes(bytes, decoded));
    ASSERT_TRUE(decoded.characters.has_value());
    EXPECT_TRUE(decoded.characters->empty());

    // The reverse case: a count of -1 is zigzag-coded as 1 and must clear the list.
    CharactersAvailableMsg none;
    ASSERT_TRUE(Decodes(Bytes{0x79, 0xE4, 0x01}, none));
    EXPECT_FALSE(none.characters.has_value());
}

TEST(LobbyMessages, EveryMessageRoundTripsAndRefusesEveryTruncation) {
    ExpectRoundTripAndEveryCutRefused(
        LoginMsg{"alice", "5baa61e4c9b93f3f0682250b6cf8331b7ee68fd8", KESTROW_VERSION});
    ExpectRoundTripAndEveryCutRefused(LoginSuccessMsg{});
    ExpectRoundTripAndEveryCutRefused(ErrorMsg{"invalid account", false});
    // The name holds a two-byte UTF-8 letter, so one of the cuts falls inside a character.
    ExpectRoundTripAndEveryCutRefused(CharacterCreateMsg{"Bj\xC3\xB8rn", 3});
    ExpectRoundTripAndEveryCutRefused(CharacterDeleteMsg{-1});
    ExpectRoundTripAndEveryCutRefused(CharacterSelectMsg{300});
    ExpectRoundTripAndEveryCutRefused(
        CharactersAvailableMsg{std::vector<Preview>{{"Ann", "Warrior"}, {"", "Archer"}}});
    ExpectRoundTripAndEveryCutRefused(CharactersAvailableMsg{std::nullopt});
}

// Both messages are built from a single integer, so the id has to tell them apart. 44324 is
// 0xAD24, the id of CharacterDeleteMsg.
TEST(LobbyMessages, ReadingRefusesAnotherMessagesId) {
    const Bytes bytes = MessageBytes(CharacterDeleteMsg{1});
    CharacterSelectMsg select;
    NetworkReader reader(bytes);
    EXPECT_FALSE(ReadMessage(reader, select));
    EXPECT_EQ(reader.error(), "ReadMessage: id 44324 is not CharacterSelectMsg");

    uint16_t id = 0;
    // A new reader, because the refused read has already consumed bytes of the first one.
    NetworkReader idReader(bytes);
    ASSERT_TRUE(ReadMessageId(idReader, id));
    EXPECT_EQ(id, MessageId<CharacterDeleteMsg>());
}

// Reads a body without its id. As a template it gives one plain function per message type, all
// with the same signature, so a single table can mix types.
template <class M>
bool BodyDecodes(std::span<const uint8_t> body) {
    NetworkReader reader(body);
    M message;
    return message.Deserialize(reader);
}

TEST(LobbyMessages, BodiesRefuseValuesNoSenderWrites) {
    struct Case {
        const char* what;
        bool (*decode)(std::span<const uint8_t>);
        Bytes body;
    };
    // Length 00 00 means no text, while 01 00 is an empty one. C3 opens a two-byte UTF-8 sequence
    // that the one-byte password never finishes. FC announces five bytes, which here hold 2^32,
    // one more than 32 bits can hold. Count 03 decodes to -2, below the -1 that stands for none,
    // and 0A to 5 characters with two bytes left to read.
    const Case cases[] = {
        {"none account", BodyDecodes<LoginMsg>, {0x00, 0x00, 0x01, 0x00, 0x01, 0x00}},
        {"password not UTF-8", BodyDecodes<LoginMsg>, {0x01, 0x00, 0x02, 0x00, 0xC3, 0x01, 0x00}},
        {"flag neither 0 nor 1", BodyDecodes<ErrorMsg>, {0x01, 0x00, 0x02}},
        {"class index over 32 bits",
         BodyDecodes<CharacterCreateMsg>,
         {0x01, 0x00, 0xFC, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {"character count -2", BodyDecodes<CharactersAvailableMsg>, {0x03}},
        {"more characters than bytes", BodyDecodes<CharactersAvailableMsg>, {0x0A, 0x01, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.decode(c.body)) << c.what;
}

TEST(LobbyMessages, TooLongATextFailsTheWholeMessage) {
    // Uses the writer directly, since MessageBytes expects success. The text is refused, not
    // shortened to the limit.
    NetworkWriter writer;
    EXPECT_FALSE(WriteMessage(writer, ErrorMsg{std::string(40000, 'x'), true}));
    EXPECT_EQ(writer.error(), "NetworkWriter.Write(string) too long: 40000. Limit: 32768");
}

}  // namespace
}  // namespace kestrow
