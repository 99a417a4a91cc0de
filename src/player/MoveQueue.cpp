/*
 * A ring buffer of moves: Push writes behind the newest entry, Pop and Front take the oldest.
 */
#include "player/MoveQueue.h"

#include <cassert>

namespace kestrow {

bool MoveQueue::Push(const Move& move) {
    if (size_ == kCapacity) return false;
    // The index wraps: head 48 with 3 queued writes slot 1, (48 + 3) % 50.
    moves_[(head_ + size_) % kCapacity] = move;
    ++size_;
    return true;
}

Move MoveQueue::Pop() {
    assert(size_ > 0 && "MoveQueue::Pop on an empty queue: check size() first");
    Move move = moves_[head_];
    head_ = (head_ + 1) % kCapacity;
    --size_;
    return move;
}

const Move& MoveQueue::Front() const {
    assert(size_ > 0 && "MoveQueue::Front on an empty queue: check size() first");
    return moves_[head_];
}

}  // namespace kestrow
