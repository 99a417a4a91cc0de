#pragma once
// Write(writer, value) and Read(reader, value) for the wire's value types, found by
// argument-dependent lookup, so that replication, calls and the codecs of game
// values (items, moves) can encode any field with the same two words. Game types
// add their own overloads in namespace kestrow beside the type.
//
// Which C++ type travels how:
//   uint8_t      byte                    bool         bool byte
//   uint16_t     2 bytes                 float/double 4/8 bytes IEEE-754
//   int32_t      packed signed 32        uint32_t     packed unsigned 32 (net ids)
//   int64_t      packed signed 64        uint64_t     packed unsigned 64 (dirty masks)
//   glm::vec3    3 floats
//   std::string  text, never none        std::optional<std::string>      text or none
//   std::vector  array, never none       std::optional<std::vector<T>>   array or none
// Game integers are packed: a plain int32_t field is what the game's codecs write
// packed. Fixed-width 32-bit integers have no overload; call WriteInt32/WriteUInt32.
// Any other type (char, short, an enum without its own overload) is a compile error
// rather than a silent conversion to one of the above.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

template <class T>
void Write(NetworkWriter& writer, const T& value) = delete;

inline void Write(NetworkWriter& writer, uint8_t value) {
    writer.WriteByte(value);
}
inline void Write(NetworkWriter& writer, bool value) {
    writer.WriteBool(value);
}
inline void Write(NetworkWriter& writer, uint16_t value) {
    writer.WriteUInt16(value);
}
inline void Write(NetworkWriter& writer, int32_t value) {
    writer.WritePackedInt32(value);
}
inline void Write(NetworkWriter& writer, uint32_t value) {
    writer.WritePackedUInt32(value);
}
inline void Write(NetworkWriter& writer, int64_t value) {
    writer.WritePackedInt64(value);
}
inline void Write(NetworkWriter& writer, uint64_t value) {
    writer.WritePackedUInt64(value);
}
inline void Write(NetworkWriter& writer, float value) {
    writer.WriteFloat(value);
}
inline void Write(NetworkWriter& writer, double value) {
    writer.WriteDouble(value);
}
inline void Write(NetworkWriter& writer, const glm::vec3& value) {
    writer.WriteVector3(value);
}
inline void Write(NetworkWriter& writer, const std::string& value) {
    writer.WriteString(value);
}

inline void Write(NetworkWriter& writer, const std::optional<std::string>& value) {
    if (value) {
        writer.WriteString(*value);
    } else {
        writer.WriteNullString();
    }
}

inline bool Read(NetworkReader& reader, uint8_t& value) {
    return reader.ReadByte(value);
}
inline bool Read(NetworkReader& reader, bool& value) {
    return reader.ReadBool(value);
}
inline bool Read(NetworkReader& reader, uint16_t& value) {
    return reader.ReadUInt16(value);
}
inline bool Read(NetworkReader& reader, int32_t& value) {
    return reader.ReadPackedInt32(value);
}
inline bool Read(NetworkReader& reader, uint32_t& value) {
    return reader.ReadPackedUInt32(value);
}
inline bool Read(NetworkReader& reader, int64_t& value) {
    return reader.ReadPackedInt64(value);
}
inline bool Read(NetworkReader& reader, uint64_t& value) {
    return reader.ReadPackedUInt64(value);
}
inline bool Read(NetworkReader& reader, float& value) {
    return reader.ReadFloat(value);
}
inline bool Read(NetworkReader& reader, double& value) {
    return reader.ReadDouble(value);
}
inline bool Read(NetworkReader& reader, glm::vec3& value) {
    return reader.ReadVector3(value);
}
inline bool Read(NetworkReader& reader, std::string& value) {
    return reader.ReadString(value);
}

inline bool Read(NetworkReader& reader, std::optional<std::string>& value) {
    return reader.ReadNullableString(value);
}

template <class T>
void Write(NetworkWriter& writer, const std::vector<T>& values) {
    if (!writer.WriteArrayCount(values.size())) return;
    for (const T& value : values)
        Write(writer, value);
}

template <class T>
void Write(NetworkWriter& writer, const std::optional<std::vector<T>>& values) {
    if (values) {
        Write(writer, *values);
    } else {
        writer.WriteArrayNone();
    }
}

// Resizing in place keeps the capacity of the vector and of its elements, so a
// field decoded every update stops allocating once it has seen its largest size.
template <class T>
bool ReadArrayElements(NetworkReader& reader, int32_t count, std::vector<T>& values) {
    values.resize(static_cast<size_t>(count));
    for (T& value : values) {
        if (!Read(reader, value)) return false;
    }
    return true;
}

template <class T>
bool Read(NetworkReader& reader, std::vector<T>& values) {
    const size_t start = reader.Position();
    int32_t count = 0;
    if (!reader.ReadArrayCount(count)) return false;
    if (count < 0) return reader.Refuse("ReadArray: none at position " + std::to_string(start));
    return ReadArrayElements(reader, count, values);
}

template <class T>
bool Read(NetworkReader& reader, std::optional<std::vector<T>>& values) {
    int32_t count = 0;
    if (!reader.ReadArrayCount(count)) return false;
    if (count < 0) {
        values.reset();
        return true;
    }
    if (!values) values.emplace();
    return ReadArrayElements(reader, count, *values);
}

// A type that has both overloads, for code generic over field types (replicated
// fields, call arguments).
template <class T>
concept NetworkValue = requires(NetworkWriter& writer, NetworkReader& reader, const T& value,
                                T& target) {
    Write(writer, value);
    { Read(reader, target) } -> std::same_as<bool>;
};

}  // namespace kestrow
