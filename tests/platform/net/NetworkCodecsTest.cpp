// The Write/Read overload set: which encoding each C++ type selects, and arrays
// keeping none apart from empty.
#include "platform/net/NetworkCodecs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/CodecTesting.h"

namespace kestrow {
namespace {

using testing::Bytes;
using testing::Decode;
using testing::Encode;

// Types without an encoding of their own must not slip into a neighbour's.
static_assert(NetworkValue<int32_t> && NetworkValue<uint64_t> && NetworkValue<glm::vec3>);
static_assert(NetworkValue<std::optional<std::vector<std::string>>>);
enum class Unregistered : uint8_t { A };
// These would compile through an implicit conversion if plain overloads were the only test: char
// and int16_t promote to int, and a scoped enum has no codec until one is registered for it.
static_assert(!NetworkValue<char> && !NetworkValue<int16_t> && !NetworkValue<Unregistered>);
// A pointer converts implicitly to bool, so without this refusal a text literal could be written
// as a single byte.
static_assert(!NetworkValue<const char*>);

TEST(NetworkCodecs, EachTypeSelectsItsEncoding) {
    EXPECT_EQ(Encode(uint8_t{200}), (Bytes{200}));
    EXPECT_EQ(Encode(true), (Bytes{1}));
    EXPECT_EQ(Encode(uint16_t{300}), (Bytes{0x2C, 0x01}));
    // Zig-zag maps -200 to 2 * 200 - 1 = 399. Values just above 240 are stored as their excess
    // over 240, and 399 - 240 = 159, which is 0x9F behind the lead 0xF1.
    EXPECT_EQ(Encode(int32_t{-200}), (Bytes{0xF1, 0x9F}));  // packed, zig-zag
    EXPECT_EQ(Encode(uint32_t{300}), (Bytes{0xF1, 0x3C}));  // packed, no zig-zag
    EXPECT_EQ(Encode(int64_t{-1}), (Bytes{0x01}));
    EXPECT_EQ(Encode(uint64_t{241}), (Bytes{0xF1, 0x01}));
    // The little-endian prefix is 2 for a text of one character, so it is not the bare length.
    EXPECT_EQ(Encode(std::string("a")), (Bytes{0x02, 0x00, 'a'}));
    EXPECT_EQ(Encode(0.0f).size(), 4u);
    EXPECT_EQ(Encode(0.0).size(), 8u);
}

TEST(NetworkCodecs, IntegerArrayIsCountThenPackedElements) {
    const std::vector<int32_t> indices = {0, -1, 121, 5};
    const Bytes bytes = Encode(indices);
    // The count 4 is zig-zagged to 8, then come 0 as 0, -1 as 1, 121 as 242 (0xF1, 0x02) and 5 as
    // 10.
    EXPECT_EQ(bytes, (Bytes{0x08, 0x00, 0x01, 0xF1, 0x02, 0x0A}));
    EXPECT_EQ(Decode<std::vector<int32_t>>(bytes), indices);
    testing::ExpectEveryCutRefused(indices);
}

TEST(NetworkCodecs, ArraysKeepNoneApartFromEmpty) {
    using Indices = std::optional<std::vector<int32_t>>;
    // None travels as the count -1, which zig-zags to 1, while an empty array is the count 0.
    EXPECT_EQ(Encode(Indices{}), (Bytes{0x01}));
    EXPECT_EQ(Encode(Indices{std::vector<int32_t>{}}), (Bytes{0x00}));
    EXPECT_EQ(Decode<Indices>(Bytes{0x01}), std::nullopt);
    EXPECT_EQ(Decode<Indices>(Bytes{0x00}), std::vector<int32_t>{});

    // A plain vector field has no none to hold, so none is refused.
    const Bytes none = {0x01};
    NetworkReader reader(none);
    std::vector<int32_t> values;
    EXPECT_FALSE(Read(reader, values));
    EXPECT_EQ(reader.error(), "ReadArray: none at position 0");
}

TEST(NetworkCodecs, DecodingReusesTheTargetsStorage) {
    std::vector<std::string> names = {std::string(100, 'a'), std::string(100, 'b')};
    const Bytes bytes = Encode(std::vector<std::string>{"x", "y"});
    // A hundred characters do not fit a string's inline buffer, so this points to heap storage.
    // Finding the same address after the read proves that the text was assigned in place.
    const char* first = names[0].data();
    const std::string* elements = names.data();
    NetworkReader reader(bytes);
    ASSERT_TRUE(Read(reader, names));
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(names.data(), elements);
    EXPECT_EQ(names[0].data(), first);
}

TEST(NetworkCodecs, NestedArraysRoundTrip) {
    const std::vector<std::vector<std::string>> nested = {{}, {"a", ""}, {"\xE2\x82\xAC"}};
    EXPECT_EQ(testing::RoundTrip(nested), nested);
    testing::ExpectEveryCutRefused(nested);
}

}  // namespace
}  // namespace kestrow
