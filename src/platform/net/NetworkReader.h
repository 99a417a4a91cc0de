#pragma once
// Decodes the game's wire values from a span of bytes (see NetworkWriter for the
// encodings). The bytes come from the network, so nothing is trusted: every read
// returns false at the end of the data, on a value outside its encoding (a bool
// byte other than 0 and 1, a packed value too wide for its type, a text over the
// limit or not UTF-8, an array count below -1 or larger than the bytes left could
// hold), and never reads past the span.
//
// The first failure is kept (ok(), error()) and every later read fails too, so a
// decoder may chain reads with && and the caller logs error() once. A failed read
// may leave its output half written. The reader does not own the bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <glm/vec3.hpp>

namespace kestrow {

class NetworkReader {
  public:
    NetworkReader() = default;
    explicit NetworkReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Starts over on other bytes and clears a failure.
    void Reset(std::span<const uint8_t> bytes);

    size_t Position() const { return position_; }
    size_t Remaining() const { return bytes_.size() - position_; }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    bool ReadByte(uint8_t& value);
    bool ReadBool(bool& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadInt32(int32_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadFloat(float& value);
    bool ReadDouble(double& value);
    bool ReadVector3(glm::vec3& value);

    bool ReadPackedInt32(int32_t& value);
    bool ReadPackedUInt32(uint32_t& value);
    bool ReadPackedInt64(int64_t& value);
    bool ReadPackedUInt64(uint64_t& value);

    // Refuses none: a field read this way always holds a text.
    bool ReadString(std::string& value);
    bool ReadNullableString(std::optional<std::string>& value);

    // A view of the next `count` bytes, valid as long as the reader's bytes are.
    bool ReadBytes(size_t count, std::span<const uint8_t>& view);

    // -1 means none; every element takes at least one byte, which bounds the count.
    bool ReadArrayCount(int32_t& count);

    // For decoders that check values themselves: fails the reader with a reason and
    // returns false. The first reason is the one kept.
    bool Refuse(std::string text);

  private:
    // The next `count` bytes, or nullptr (and the reader failed) when they are not there.
    const uint8_t* Peek(size_t count) {
        if (ok() && count <= Remaining()) return bytes_.data() + position_;
        return RefuseEndOfData(count);
    }
    const uint8_t* Take(size_t count) {
        const uint8_t* at = Peek(count);
        if (at != nullptr) position_ += count;
        return at;
    }
    // Failure texts are built out of line so that the reads stay small enough to inline.
    [[gnu::cold]] const uint8_t* RefuseEndOfData(size_t count);
    [[gnu::cold]] bool RefuseNumber(const char* before, uint64_t number, const char* after);
    bool ReadLittleEndian(uint64_t& value, size_t count);
    // Reads the length prefix; `present` is false for none.
    bool ReadStringLength(bool& present, size_t& length);
    bool ReadStringBody(size_t length, std::string& value);

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    std::string error_;
};

}  // namespace kestrow
