/*
 * Appends encoded values to one buffer whose size runs ahead of the part in use. A write asks Room
 * for space, stores its bytes there and then advances position_, so a single store that gets no
 * room leaves the position where it was. Signed packed integers are zig-zagged and end in the same
 * packed form as unsigned ones. A failure does not stop later writes from adding bytes, so the
 * span is a whole message only while ok() holds.
 */
#include "platform/net/NetworkWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace kestrow {

namespace {

constexpr size_t kInitialCapacity = 256;
// One lead byte and up to eight value bytes.
constexpr size_t kMaxPackedSize = 9;

// Stores the low `count` bytes, at most eight, lowest first: 0x1234 with count 2 gives 34 12.
void StoreLittleEndian(uint64_t value, size_t count, uint8_t* at) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &value, count);  // one store where count is a constant
    } else {
        for (size_t i = 0; i < count; ++i)
            at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Encodes into `at`, which has room for kMaxPackedSize bytes; returns the bytes used.
size_t StorePacked(uint64_t value, uint8_t* at) {
    if (value <= 240) {
        at[0] = static_cast<uint8_t>(value);
        return 1;
    }
    // Here rest runs from 1 to 2047, so the lead byte stays within 241..248. For 1000, rest is 760
    // = 2 * 256 + 248, giving 243, 248.
    if (value <= 2287) {
        const uint64_t rest = value - 240;
        at[0] = static_cast<uint8_t>(241 + rest / 256);
        at[1] = static_cast<uint8_t>(rest % 256);
        return 2;
    }
    // Here rest runs from 0 to 65535 and just fills two bytes, high byte first, unlike the longer
    // forms below.
    if (value <= 67823) {
        const uint64_t rest = value - 2288;
        at[0] = 249;
        at[1] = static_cast<uint8_t>(rest / 256);
        at[2] = static_cast<uint8_t>(rest % 256);
        return 3;
    }
    // Lead bytes 250..255 announce 3..8 little-endian bytes.
    const size_t count = std::max<size_t>(3, (std::bit_width(value) + 7) / 8);
    // 70000 is 0x11170, 17 bits wide, so count is 3 and the bytes are 250, 70, 11, 01 (the last
    // three in hex).
    at[0] = static_cast<uint8_t>(247 + count);
    // All eight bytes fit the room; storing a fixed width compiles to one store.
    StoreLittleEndian(value, 8, at + 1);
    // The bytes stored beyond the count are zeros; the next write goes over them, as the caller
    // advances by this size alone.
    return 1 + count;
}

}  // namespace

// The old bytes stay in place, so a span taken earlier shows the next message's bytes once writing
// resumes.
void NetworkWriter::Reset() {
    position_ = 0;
    error_.clear();
}

uint8_t* NetworkWriter::GrowRoom(size_t count) {
    // Compared by subtraction, because position_ + count could wrap round.
    if (count > buffer_.max_size() - position_) {
        Fail("NetworkWriter: buffer would exceed its maximum size");
        return nullptr;
    }
    // Doubling keeps regrowth rare: 9 bytes asked of a full 256-byte buffer give max(265, 512,
    // 256) = 512.
    const size_t wanted = std::max({position_ + count, buffer_.size() * 2, kInitialCapacity});
    try {
        // This may move the buffer, which ends the life of earlier spans and pointers into it.
        buffer_.resize(wanted);
    } catch (const std::bad_alloc&) {
        Fail("NetworkWriter: out of memory growing to " + std::to_string(wanted) + " bytes");
        return nullptr;
    }
    return buffer_.data() + position_;
}

bool NetworkWriter::Fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
}

bool NetworkWriter::WriteLittleEndian(uint64_t value, size_t count) {
    uint8_t* at = Room(count);
    if (at == nullptr) return false;
    StoreLittleEndian(value, count, at);
    position_ += count;
    return true;
}

bool NetworkWriter::WriteByte(uint8_t value) {
    return WriteLittleEndian(value, 1);
}

bool NetworkWriter::WriteBool(bool value) {
    return WriteByte(value ? 1 : 0);
}

bool NetworkWriter::WriteUInt16(uint16_t value) {
    return WriteLittleEndian(value, 2);
}

bool NetworkWriter::WriteInt32(int32_t value) {
    return WriteUInt32(static_cast<uint32_t>(value));
}

bool NetworkWriter::WriteUInt32(uint32_t value) {
    return WriteLittleEndian(value, 4);
}

bool NetworkWriter::WriteFloat(float value) {
    return WriteUInt32(std::bit_cast<uint32_t>(value));
}

bool NetworkWriter::WriteDouble(double value) {
    return WriteLittleEndian(std::bit_cast<uint64_t>(value), 8);
}

bool NetworkWriter::WriteVector3(const glm::vec3& value) {
    return WriteFloat(value.x) && WriteFloat(value.y) && WriteFloat(value.z);
}

bool NetworkWriter::WritePackedInt32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // The shift gives all ones for a negative value and zero otherwise, so numbers near zero stay
    // short: 0, -1, 1, -2 become 0, 1, 2, 3.
    return WritePackedUInt32((bits << 1) ^ static_cast<uint32_t>(value >> 31));
}

bool NetworkWriter::WritePackedUInt32(uint32_t value) {
    return WritePackedUInt64(value);
}

bool NetworkWriter::WritePackedInt64(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    return WritePackedUInt64((bits << 1) ^ static_cast<uint64_t>(value >> 63));
}

bool NetworkWriter::WritePackedUInt64(uint64_t value) {
    // Asks for the longest form before the length is known, so the buffer may grow although fewer
    // bytes are then used.
    uint8_t* at = Room(kMaxPackedSize);
    if (at == nullptr) return false;
    position_ += StorePacked(value, at);
    return true;
}

bool NetworkWriter::WriteString(std::string_view utf8) {
    if (utf8.size() >= kMaxStringLength) {
        return Fail("NetworkWriter.Write(string) too long: " + std::to_string(utf8.size()) +
                    ". Limit: " + std::to_string(kMaxStringLength));
    }
    // The prefix is the length plus one, which leaves 0 for a null string: an empty text is sent
    // as 1 and "abc" as 4. The limit above keeps the sum within 16 bits.
    return WriteUInt16(static_cast<uint16_t>(utf8.size() + 1)) &&
           WriteBytes({reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()});
}

bool NetworkWriter::WriteNullString() {
    return WriteUInt16(0);
}

bool NetworkWriter::WriteBytes(std::span<const uint8_t> bytes) {
    uint8_t* at = Room(bytes.size());
    if (at == nullptr) return false;
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    position_ += bytes.size();
    return true;
}

bool NetworkWriter::WriteArrayCount(size_t count) {
    // A larger count would turn negative in the cast and could be mistaken for the -1 of
    // WriteArrayNone.
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return Fail("NetworkWriter: array of " + std::to_string(count) +
                    " elements exceeds the count limit");
    }
    return WritePackedInt32(static_cast<int32_t>(count));
}

bool NetworkWriter::WriteArrayNone() {
    // Zig-zag makes this the single byte 1, while an empty array is the byte 0.
    return WritePackedInt32(-1);
}

}  // namespace kestrow
