#pragma once
// Encodes the game's wire values into a reusable byte buffer: little-endian
// fixed-width numbers, zig-zag packed integers, length-prefixed UTF-8 texts and
// arrays with a packed count. Every message and replicated value goes through it.
//
// One writer is kept per sender and Reset() between messages; the buffer keeps
// its capacity, so a warmed-up writer never allocates.
//
// A write that fails (a text over the limit, an array count that does not fit,
// memory exhausted) returns false and leaves the writer failed: ok() is false and
// error() holds the first failure's text for the caller to log. Later writes are
// harmless, so a codec can write all its fields and the caller checks ok() once.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace kestrow {

class NetworkWriter {
  public:
    // Texts must be shorter than this many UTF-8 bytes.
    static constexpr size_t kMaxStringLength = 32768;

    // Empties the buffer (keeping its capacity) and clears a failure.
    void Reset();

    std::span<const uint8_t> ToSpan() const { return {buffer_.data(), position_}; }
    size_t Position() const { return position_; }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    bool WriteByte(uint8_t value);
    bool WriteBool(bool value);
    bool WriteUInt16(uint16_t value);
    bool WriteInt32(int32_t value);
    bool WriteUInt32(uint32_t value);
    bool WriteFloat(float value);
    bool WriteDouble(double value);
    bool WriteVector3(const glm::vec3& value);

    bool WritePackedInt32(int32_t value);
    bool WritePackedUInt32(uint32_t value);
    bool WritePackedInt64(int64_t value);
    bool WritePackedUInt64(uint64_t value);

    // The text's bytes are taken as UTF-8 as they are.
    bool WriteString(std::string_view utf8);
    bool WriteNullString();

    bool WriteBytes(std::span<const uint8_t> bytes);

    // An array is its count followed by the elements; none is count -1.
    bool WriteArrayCount(size_t count);
    bool WriteArrayNone();

  private:
    // Where the next `count` bytes go (not yet counted as written), or nullptr on failure.
    uint8_t* Room(size_t count) {
        if (count <= buffer_.size() - position_) return buffer_.data() + position_;
        return GrowRoom(count);
    }
    uint8_t* GrowRoom(size_t count);
    bool WriteLittleEndian(uint64_t value, size_t count);
    bool Fail(std::string text);

    std::vector<uint8_t> buffer_;  // sized to capacity; position_ bytes are used
    size_t position_ = 0;
    std::string error_;
};

}  // namespace kestrow
