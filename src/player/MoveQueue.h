#pragma once
// The jitter buffer of a replayed player: the owner's moves in the order they
// arrived, at most kCapacity of them. A ring in place, so queueing a move per
// physics step and player never allocates.
#include <array>
#include <cstddef>

#include "player/Move.h"

namespace kestrow {

class MoveQueue {
  public:
    // The largest buffer a template may ask for (maxMoveBuffer is clamped to it).
    static constexpr size_t kCapacity = 50;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // False, keeping the queue as it was, when it already holds kCapacity moves.
    bool Push(const Move& move);
    // The oldest move, taken out. Asking an empty queue is a programming error.
    Move Pop();
    const Move& Front() const;
    void Clear() { head_ = size_ = 0; }

  private:
    std::array<Move, kCapacity> moves_{};
    size_t head_ = 0;
    size_t size_ = 0;
};

}  // namespace kestrow
