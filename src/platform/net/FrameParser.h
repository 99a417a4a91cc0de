#pragma once
// Cuts a TCP byte stream into length-framed messages. Owns one receive buffer,
// allocated when the connection opens and never again: a message is handed out
// as a view into it, valid until bytes are next added, so reading any number of
// messages allocates nothing.
//
// The caller alternates: Next() until it reports NeedMore, then receives into
// FreeSpace() and Commit()s what arrived. A header outside 1..maxMessageSize is
// reported once and the parser stops; the connection is to be closed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrow {

class FrameParser {
  public:
    enum class Status { Message, NeedMore, BadHeader };

    explicit FrameParser(int maxMessageSize);

    // The next complete message, or why there is none.
    Status Next(std::span<const uint8_t>& message);
    // The announced length of the frame that was refused (for the warning).
    int32_t badLength() const { return badLength_; }
    // Room for received bytes; moves a partial frame to the front first.
    std::span<uint8_t> FreeSpace();
    void Commit(size_t received);
    bool HasBufferedBytes() const { return end_ > start_; }

  private:
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;  // first unread byte
    size_t end_ = 0;    // one past the last received byte
    int maxMessageSize_;
    int32_t badLength_ = 0;
    bool broken_ = false;
};

}  // namespace kestrow
