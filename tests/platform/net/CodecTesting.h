#pragma once
// Helpers shared by the codec tests of every folder: encode a value with its
// Write overload, decode it back, and check that every truncation is refused.
#include <cstdint>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/NetworkCodecs.h"

namespace kestrow::testing {

using Bytes = std::vector<uint8_t>;

template <class T>
Bytes Encode(const T& value) {
    NetworkWriter writer;
    Write(writer, value);
    EXPECT_TRUE(writer.ok()) << writer.error();
    const auto bytes = writer.ToSpan();
    return {bytes.begin(), bytes.end()};
}

// Decodes `bytes` as one T and expects every byte to be consumed.
template <class T>
T Decode(std::span<const uint8_t> bytes) {
    NetworkReader reader(bytes);
    T value{};
    EXPECT_TRUE(Read(reader, value)) << reader.error();
    EXPECT_EQ(reader.Remaining(), 0u);
    return value;
}

template <class T>
T RoundTrip(const T& value) {
    return Decode<T>(Encode(value));
}

// `decode` returns whether a reader over the given bytes decoded; every proper
// prefix of `bytes` must be refused with an error text.
template <class DecodeFn>
void ExpectEveryCutRefused(std::span<const uint8_t> bytes, DecodeFn decode) {
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        NetworkReader reader(bytes.first(cut));
        EXPECT_FALSE(decode(reader)) << "cut at " << cut << " of " << bytes.size();
        EXPECT_FALSE(reader.error().empty()) << "cut at " << cut;
    }
}

template <class T>
void ExpectEveryCutRefused(const T& value) {
    const Bytes bytes = Encode(value);
    ExpectEveryCutRefused(bytes, [](NetworkReader& reader) {
        T decoded{};
        return Read(reader, decoded);
    });
}

}  // namespace kestrow::testing
