// Feeds arbitrary bytes to the transport's frame reader in arbitrary pieces and
// checks it against a plain reading of the same bytes: the same messages in the
// same order, a refused header exactly where one lies outside 1..limit, and
// never a byte read outside the buffer.
//
// Input: byte 0 sets the size limit (1..256), byte 1 the piece size (1..256);
// the rest is the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/net/FrameParser.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "frame reader fuzz: %s\n", what);
    std::abort();
}

struct Expected {
    std::vector<std::span<const uint8_t>> messages;
    bool refused = false;
};

// The stream read the obvious way, all at once.
Expected ReadPlainly(std::span<const uint8_t> stream, int limit) {
    Expected out;
    size_t at = 0;
    while (stream.size() - at >= 4) {
        const int32_t length =
            static_cast<int32_t>((uint32_t{stream[at]} << 24) | (uint32_t{stream[at + 1]} << 16) |
                                 (uint32_t{stream[at + 2]} << 8) | uint32_t{stream[at + 3]});
        if (length < 1 || length > limit) {
            out.refused = true;
            break;
        }
        if (stream.size() - at - 4 < static_cast<size_t>(length)) break;
        out.messages.push_back(stream.subspan(at + 4, static_cast<size_t>(length)));
        at += 4 + static_cast<size_t>(length);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int limit = 1 + data[0];
    const size_t piece = 1 + size_t{data[1]};
    const std::span<const uint8_t> stream(data + 2, size - 2);
    const Expected expected = ReadPlainly(stream, limit);

    kestrow::FrameParser parser(limit);
    size_t fed = 0;
    size_t delivered = 0;
    bool refused = false;
    while (!refused) {
        std::span<const uint8_t> message;
        const auto status = parser.Next(message);
        if (status == kestrow::FrameParser::Status::Message) {
            Require(delivered < expected.messages.size(), "a message the stream does not hold");
            const auto& want = expected.messages[delivered++];
            Require(message.size() == want.size() &&
                        std::memcmp(message.data(), want.data(), want.size()) == 0,
                    "a message differs from the stream");
            continue;
        }
        if (status == kestrow::FrameParser::Status::BadHeader) {
            refused = true;
            break;
        }
        if (fed == stream.size()) break;
        const std::span<uint8_t> space = parser.FreeSpace();
        Require(!space.empty(), "no room although a frame is incomplete");
        const size_t n = std::min({piece, space.size(), stream.size() - fed});
        std::memcpy(space.data(), stream.data() + fed, n);
        parser.Commit(n);
        fed += n;
    }
    Require(delivered == expected.messages.size(), "messages were lost");
    Require(refused == expected.refused, "a header was judged differently");
    return 0;
}
