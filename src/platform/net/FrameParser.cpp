/*
 * Turns received bytes into messages with two offsets into one buffer: Commit moves the end
 * forward, Next moves the start past each whole frame, and FreeSpace slides the unread rest to the
 * front.
 */
#include "platform/net/FrameParser.h"

#include <algorithm>
#include <cstring>

#include "platform/net/MessageFrame.h"

namespace kestrow {

namespace {

// Big enough that one receive usually brings many small messages at once.
constexpr size_t kMinimumBuffer = 64 * 1024;

}  // namespace

// Room for at least one largest frame with its header, so an accepted but incomplete frame can be
// finished once FreeSpace has compacted.
FrameParser::FrameParser(int maxMessageSize)
    : buffer_(std::max(kMinimumBuffer, kFrameHeaderSize + static_cast<size_t>(maxMessageSize))),
      maxMessageSize_(maxMessageSize) {}

FrameParser::Status FrameParser::Next(std::span<const uint8_t>& message) {
    if (broken_) return Status::BadHeader;
    const std::span<const uint8_t> unread(buffer_.data() + start_, end_ - start_);
    int32_t length = 0;
    if (!ReadFrameLength(unread, length)) return Status::NeedMore;
    // The length is signed: header bytes FF FF FF FF read as -1 and stop here, before the cast to
    // size_t.
    if (length < 1 || length > maxMessageSize_) {
        broken_ = true;
        badLength_ = length;
        return Status::BadHeader;
    }
    const size_t frame = kFrameHeaderSize + static_cast<size_t>(length);
    if (unread.size() < frame) return Status::NeedMore;
    message = unread.subspan(kFrameHeaderSize, static_cast<size_t>(length));
    start_ += frame;
    return Status::Message;
}

std::span<uint8_t> FrameParser::FreeSpace() {
    if (start_ == end_) {
        start_ = end_ = 0;
    } else if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    return {buffer_.data() + end_, buffer_.size() - end_};
}

void FrameParser::Commit(size_t received) {
    end_ = std::min(buffer_.size(), end_ + received);
}

}  // namespace kestrow
