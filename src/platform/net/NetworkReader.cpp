/*
 * Decodes values in layers: Peek and Take check the bounds and move the position, the integer
 * reads assemble bytes from them, and floats, signed numbers, texts and counts build on those. A
 * stored error makes Peek fail, so one refusal stops all later reads until Reset.
 */
#include "platform/net/NetworkReader.h"

#include <bit>
#include <limits>
#include <string_view>

#include "platform/engine/Utf8.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

namespace {

// Builds the value byte by byte, so the result does not depend on the machine's byte order: 34 12
// (hex) gives 0x1234. The count must be at most 8. The cast comes before the shift because a byte
// would otherwise be shifted as an int, too narrow for the upper bytes.
uint64_t LoadLittleEndian(const uint8_t* at, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

// Bytes of a packed value, lead byte included, as announced by the lead byte.
size_t PackedSize(uint8_t lead) {
    if (lead <= 240) return 1;
    if (lead <= 248) return 2;
    if (lead == 249) return 3;
    // Lead 250 gives 4 bytes in all, lead 255 gives 9.
    return lead - 246u;  // 250..255: the lead and 3..8 bytes
}

}  // namespace

void NetworkReader::Reset(std::span<const uint8_t> bytes) {
    bytes_ = bytes;
    position_ = 0;
    error_.clear();
}

bool NetworkReader::Refuse(std::string text) {
    // The text must not be empty, since ok() takes an empty error to mean success.
    if (error_.empty()) error_ = std::move(text);
    return false;
}

const uint8_t* NetworkReader::RefuseEndOfData(size_t count) {
    // Peek also lands here when the reader has failed earlier; the check then saves building a
    // text that would be dropped.
    if (ok()) {
        Refuse("NetworkReader: end of data reading " + std::to_string(count) +
               " bytes at position " + std::to_string(position_) + " of " +
               std::to_string(bytes_.size()));
    }
    return nullptr;
}

bool NetworkReader::RefuseNumber(const char* before, uint64_t number, const char* after) {
    return Refuse(before + std::to_string(number) + after);
}

bool NetworkReader::ReadLittleEndian(uint64_t& value, size_t count) {
    const uint8_t* at = Take(count);
    if (at == nullptr) return false;
    value = LoadLittleEndian(at, count);
    return true;
}

bool NetworkReader::ReadByte(uint8_t& value) {
    const uint8_t* at = Take(1);
    if (at == nullptr) return false;
    value = *at;
    return true;
}

bool NetworkReader::ReadBool(bool& value) {
    uint8_t byte = 0;
    if (!ReadByte(byte)) return false;
    if (byte > 1) return RefuseNumber("ReadBool: byte ", byte, " is neither 0 nor 1");
    value = byte == 1;
    return true;
}

bool NetworkReader::ReadUInt16(uint16_t& value) {
    uint64_t bits = 0;
    if (!ReadLittleEndian(bits, 2)) return false;
    value = static_cast<uint16_t>(bits);
    return true;
}

bool NetworkReader::ReadInt32(int32_t& value) {
    uint32_t bits = 0;
    if (!ReadUInt32(bits)) return false;
    // Keeps the bit pattern: 0xFFFFFFFE becomes -2.
    value = static_cast<int32_t>(bits);
    return true;
}

bool NetworkReader::ReadUInt32(uint32_t& value) {
    uint64_t bits = 0;
    if (!ReadLittleEndian(bits, 4)) return false;
    value = static_cast<uint32_t>(bits);
    return true;
}

bool NetworkReader::ReadFloat(float& value) {
    uint32_t bits = 0;
    if (!ReadUInt32(bits)) return false;
    // Every bit pattern is accepted, NaN and infinity included, so a decoder that needs finite
    // numbers must check for itself.
    value = std::bit_cast<float>(bits);
    return true;
}

bool NetworkReader::ReadDouble(double& value) {
    uint64_t bits = 0;
    if (!ReadLittleEndian(bits, 8)) return false;
    value = std::bit_cast<double>(bits);
    return true;
}

bool NetworkReader::ReadVector3(glm::vec3& value) {
    return ReadFloat(value.x) && ReadFloat(value.y) && ReadFloat(value.z);
}

bool NetworkReader::ReadPackedInt32(int32_t& value) {
    uint32_t bits = 0;
    if (!ReadPackedUInt32(bits)) return false;
    // Undoes zigzag coding, where the lowest bit holds the sign: 0, 1, 2, 3 give 0, -1, 1, -2. For
    // 3, the shift gives 1 and the mask is all ones, so the XOR yields -2.
    value = static_cast<int32_t>((bits >> 1) ^ (0u - (bits & 1)));
    return true;
}

bool NetworkReader::ReadPackedUInt32(uint32_t& value) {
    uint64_t wide = 0;
    if (!ReadPackedUInt64(wide)) return false;
    // Refused instead of cut down: 4294967296 would otherwise read as 0.
    if (wide > std::numeric_limits<uint32_t>::max()) {
        return RefuseNumber("ReadPackedUInt32: value ", wide, " exceeds 32 bits");
    }
    value = static_cast<uint32_t>(wide);
    return true;
}

bool NetworkReader::ReadPackedInt64(int64_t& value) {
    uint64_t bits = 0;
    if (!ReadPackedUInt64(bits)) return false;
    value = static_cast<int64_t>((bits >> 1) ^ (0ull - (bits & 1)));
    return true;
}

bool NetworkReader::ReadPackedUInt64(uint64_t& value) {
    // Only peeks, because the size counts the lead byte too and Take below consumes the whole
    // value at once. A value cut short leaves the position at its lead.
    const uint8_t* lead = Peek(1);
    if (lead == nullptr) return false;
    const size_t size = PackedSize(*lead);
    const uint8_t* at = Take(size);
    if (at == nullptr) return false;
    if (size == 1) {
        value = at[0];
    } else if (size == 2) {
        // Continues where single bytes end: 241 0 is 240, and 248 255 is 240 + 1792 + 255 = 2287.
        value = 240 + 256 * static_cast<uint64_t>(at[0] - 241) + at[1];
    } else if (at[0] == 249) {
        // Goes on from 2288 up to 67823 (249 255 255). The high byte comes first here, unlike in
        // the longer form below.
        value = 2288 + 256 * static_cast<uint64_t>(at[1]) + at[2];
    } else {
        value = LoadLittleEndian(at + 1, size - 1);
    }
    return true;
}

bool NetworkReader::ReadStringLength(bool& present, size_t& length) {
    uint16_t prefix = 0;
    if (!ReadUInt16(prefix)) return false;
    present = prefix != 0;
    // The prefix is the length plus one, which leaves 0 free for none: 1 is an empty text, 6 a
    // text of 5 bytes.
    length = present ? prefix - 1u : 0;
    // A length equal to the limit is refused as well.
    if (length >= NetworkWriter::kMaxStringLength) {
        return Refuse("ReadString too long: " + std::to_string(length) +
                      ". Limit is: " + std::to_string(NetworkWriter::kMaxStringLength));
    }
    return true;
}

bool NetworkReader::ReadStringBody(size_t length, std::string& value) {
    std::span<const uint8_t> bytes;
    if (!ReadBytes(length, bytes)) return false;
    const std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const size_t invalid = FindInvalidUtf8(utf8);
    // A result equal to the size means the whole text is valid. The output is assigned only after
    // this check, so a refused text does not reach it.
    if (invalid != utf8.size()) {
        return Refuse("ReadString: not UTF-8 at byte " + std::to_string(invalid) + " of the text");
    }
    value.assign(utf8);
    return true;
}

bool NetworkReader::ReadString(std::string& value) {
    // Remembered because reading the prefix moves the position, and the error should point at the
    // start of the field.
    const size_t start = position_;
    bool present = false;
    size_t length = 0;
    if (!ReadStringLength(present, length)) return false;
    if (!present) return Refuse("ReadString: none at position " + std::to_string(start));
    return ReadStringBody(length, value);
}

bool NetworkReader::ReadNullableString(std::optional<std::string>& value) {
    bool present = false;
    size_t length = 0;
    if (!ReadStringLength(present, length)) return false;
    if (!present) {
        value.reset();
        return true;
    }
    // Reuses the text's capacity when the field already held one.
    if (!value) value.emplace();
    return ReadStringBody(length, *value);
}

bool NetworkReader::ReadBytes(size_t count, std::span<const uint8_t>& view) {
    const uint8_t* at = Take(count);
    if (at == nullptr) return false;
    view = {at, count};
    return true;
}

bool NetworkReader::ReadArrayCount(int32_t& count) {
    int32_t value = 0;
    if (!ReadPackedInt32(value)) return false;
    // A count of -1 passes, so callers must handle it before using the count as a size.
    if (value < -1) return Refuse("ReadArrayCount: negative count " + std::to_string(value));
    // Stops a huge count before the caller reserves memory for it: 1000 elements with 10 bytes
    // left is refused. The test for a positive value keeps -1 from turning into a huge size_t.
    if (value > 0 && static_cast<size_t>(value) > Remaining()) {
        return Refuse("ReadArrayCount: count " + std::to_string(value) + " exceeds the " +
                      std::to_string(Remaining()) + " bytes left");
    }
    count = value;
    return true;
}

}  // namespace kestrow
