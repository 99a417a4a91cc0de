// Decodes arbitrary bytes as each wire value the game accepts from the network.
// The first byte picks the decoder. Every decoder must refuse or succeed without
// touching memory it does not own, and whatever it accepts must survive being
// written and read again unchanged (floats compared by their bits, so NaNs count).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "items/ItemCodec.h"
#include "network/CharacterCreateMsg.h"
#include "network/CharacterDeleteMsg.h"
#include "network/CharacterSelectMsg.h"
#include "network/CharactersAvailableMsg.h"
#include "network/ErrorMsg.h"
#include "network/LoginMsg.h"
#include "network/LoginSuccessMsg.h"
#include "platform/net/NetworkCodecs.h"
#include "platform/net/NetworkMessage.h"
#include "player/Move.h"

namespace kestrow {
namespace {

using Bytes = std::span<const uint8_t>;

// Aborts instead of using assert, so the checks still hold in builds with NDEBUG, and the fuzzer
// sees a broken rule as a crash. The reason goes to stderr first.
void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "codec fuzz: %s\n", what);
    std::abort();
}

// Fallback for types whose own == is exact enough. The plain overloads below win for their exact
// types, and they must stay declared ahead of RequireRoundTrip: float and double have no namespace
// to be looked up in later, so a later overload would be passed over silently.
template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}

// Plain == would call a NaN different from itself and would let -0 turn into +0 unnoticed.
bool Same(const float& a, const float& b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool Same(const double& a, const double& b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

bool Same(const glm::vec3& a, const glm::vec3& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

// Position goes through the vec3 overload, so a NaN coordinate still equals itself. A field added
// to Move must be added here too, or a change to it in the round trip goes unseen.
bool Same(const Move& a, const Move& b) {
    return a.route == b.route && a.state == b.state && Same(a.position, b.position) &&
           a.yRotation == b.yRotation;
}

// Writes `value`, reads it back and requires the very same value and no bytes left over.
template <class T>
void RequireRoundTrip(const T& value) {
    NetworkWriter writer;
    Write(writer, value);
    Require(writer.ok(), "a decoded value failed to encode");
    NetworkReader reader(writer.ToSpan());
    T back{};
    Require(Read(reader, back), "a re-encoded value failed to decode");
    Require(reader.Remaining() == 0, "decoding a re-encoded value left bytes over");
    Require(Same(value, back), "a value changed across encode and decode");
}

template <class T>
void CheckValue(Bytes bytes) {
    NetworkReader reader(bytes);
    T value{};
    const bool decoded = Read(reader, value);
    // Checked in both directions: success on a failed reader and failure on a healthy one both
    // abort.
    Require(decoded == reader.ok(), "a read's result disagrees with the reader's state");
    if (decoded) RequireRoundTrip(value);
}

// The input is decoded as a bare body with Deserialize, but the second trip goes through
// WriteMessage and ReadMessage, so that pair is exercised as well. The final comparison is the
// message's own ==, not Same.
template <class M>
void CheckMessage(Bytes bytes) {
    NetworkReader reader(bytes);
    M message{};
    const bool decoded = message.Deserialize(reader);
    Require(decoded == reader.ok(), "a message's result disagrees with the reader's state");
    if (!decoded) return;
    NetworkWriter writer;
    Require(WriteMessage(writer, message), "a decoded message failed to encode");
    NetworkReader again(writer.ToSpan());
    M back{};
    Require(ReadMessage(again, back), "a re-encoded message failed to decode");
    Require(again.Remaining() == 0, "decoding a re-encoded message left bytes over");
    Require(back == message, "a message changed across encode and decode");
}

// Primitive reads off one shared reader, so that reads start at every offset.
template <class T>
bool CheckPrimitive(NetworkReader& reader) {
    T value{};
    if (!Read(reader, value)) return false;
    RequireRoundTrip(value);
    return true;
}

// Calls ReadInt32 and WriteInt32 directly, apart from the Read and Write overloads that
// CheckPrimitive<int32_t> uses.
bool CheckFixedInt32(NetworkReader& reader) {
    int32_t value = 0;
    if (!reader.ReadInt32(value)) return false;
    NetworkWriter writer;
    writer.WriteInt32(value);
    NetworkReader again(writer.ToSpan());
    int32_t back = 0;
    Require(again.ReadInt32(back) && back == value, "a fixed int32 changed");
    return true;
}

bool CheckRawBytes(NetworkReader& reader) {
    uint8_t count = 0;
    std::span<const uint8_t> view;
    if (!reader.ReadByte(count) || !reader.ReadBytes(count, view)) return false;
    Require(view.size() == count, "a byte view has the wrong size");
    return true;
}

// The remaining size is taken before the count is read, and the count itself uses up at least one
// byte, hence the strict comparison: with 10 bytes left, a count of 9 passes and 10 aborts. The
// count <= 0 test comes first because -1 cast to size_t would be huge.
bool CheckArrayCount(NetworkReader& reader) {
    const size_t before = reader.Remaining();
    int32_t count = 0;
    if (!reader.ReadArrayCount(count)) return false;
    Require(count >= -1 && (count <= 0 || static_cast<size_t>(count) < before),
            "an array count outside what the data can hold was accepted");
    return true;
}

using PrimitiveCheck = bool (*)(NetworkReader&);

// Picked by position, so reordering or adding entries changes what a saved input exercises. With
// 16 entries, a choice byte of 29 gives index 13, CheckFixedInt32.
constexpr PrimitiveCheck kPrimitiveChecks[] = {
    CheckPrimitive<uint8_t>,
    CheckPrimitive<bool>,
    CheckPrimitive<uint16_t>,
    CheckPrimitive<int32_t>,
    CheckPrimitive<uint32_t>,
    CheckPrimitive<int64_t>,
    CheckPrimitive<uint64_t>,
    CheckPrimitive<float>,
    CheckPrimitive<double>,
    CheckPrimitive<glm::vec3>,
    CheckPrimitive<std::string>,
    CheckPrimitive<std::optional<std::string>>,
    CheckPrimitive<std::optional<std::vector<int32_t>>>,
    CheckFixedInt32,
    CheckRawBytes,
    CheckArrayCount,
};

// Each turn consumes at least the choice byte, so the loop ends. The first refused read stops it.
void CheckPrimitives(Bytes bytes) {
    NetworkReader reader(bytes);
    uint8_t choice = 0;
    while (reader.ReadByte(choice)) {
        const PrimitiveCheck check = kPrimitiveChecks[choice % std::size(kPrimitiveChecks)];
        if (!check(reader)) break;
    }
}

using Check = void (*)(Bytes);

// Also picked by position: with 13 entries, a first byte of 30 gives index 4, CharacterDeleteMsg.
constexpr Check kChecks[] = {
    CheckMessage<LoginMsg>,
    CheckMessage<LoginSuccessMsg>,
    CheckMessage<ErrorMsg>,
    CheckMessage<CharacterCreateMsg>,
    CheckMessage<CharacterDeleteMsg>,
    CheckMessage<CharacterSelectMsg>,
    CheckMessage<CharactersAvailableMsg>,
    CheckValue<Item>,
    CheckValue<ItemSlot>,
    CheckValue<std::vector<ItemSlot>>,
    CheckValue<std::vector<int32_t>>,
    CheckValue<Move>,
    CheckPrimitives,
};

}  // namespace
}  // namespace kestrow

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no first byte to pick a decoder with. A single byte is enough: the
    // decoder then gets an empty span.
    if (size == 0) return 0;
    const auto& checks = kestrow::kChecks;
    checks[data[0] % std::size(checks)]({data + 1, size - 1});
    return 0;
}
