#pragma once
// A message's 16-bit id is the low half of the stable hash of its type's bare
// name, so both ends agree on ids without a shared table; nothing hard-codes them.
// Each message type declares its name: static constexpr std::string_view kTypeName.
#include <concepts>
#include <cstdint>
#include <string_view>

#include "platform/engine/StableHash.h"

namespace kestrow {

class NetworkReader;
class NetworkWriter;

template <class M>
concept NetworkMessageType = requires(const M& message, M& target, NetworkWriter& writer,
                                      NetworkReader& reader) {
    { M::kTypeName } -> std::convertible_to<std::string_view>;
    message.Serialize(writer);
    { target.Deserialize(reader) } -> std::same_as<bool>;
};

constexpr uint16_t MessageIdOf(std::string_view typeName) {
    return static_cast<uint16_t>(GetStableHashCode(typeName) & 0xFFFF);
}

template <class M>
constexpr uint16_t MessageId() {
    return MessageIdOf(M::kTypeName);
}

}  // namespace kestrow
