#include "player/ParallelReplay.h"

#include <algorithm>

#include "platform/engine/WorkerPool.h"
#include "player/PlayerMovement.h"

namespace kestrow {

size_t ParallelReplay::DefaultWorkers() {
    const size_t cores = WorkerPool::UsableCores();
    return cores > 1 ? cores - 1 : 0;
}

ParallelReplay::ParallelReplay(size_t workers) {
    if (workers > 0) pool_ = std::make_unique<WorkerPool>(workers);
}

ParallelReplay::~ParallelReplay() = default;

size_t ParallelReplay::workers() const {
    return pool_ ? pool_->threads() : 0;
}

void ParallelReplay::Add(PlayerMovement& movement) {
    queued_.push_back({&movement, movement.lifeToken()});
}

void ParallelReplay::RunRange(size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
        if (!queued_[i].life.expired()) queued_[i].movement->RunQueuedReplay();
}

void ParallelReplay::AfterFixedUpdate() {
    if (queued_.empty()) return;
    // Contiguous shares, at most one per worker and one for the main thread, which
    // takes whatever the workers have not started yet. A few players' replays are
    // cheaper than waking a thread.
    constexpr size_t kShareAtLeast = 4;
    WorkerPool::RunInShares(pool_.get(), queued_.size(),
                            WorkerPool::SharesFor(queued_.size(), kShareAtLeast, workers()),
                            [this](size_t begin, size_t end) { RunRange(begin, end); });
    // Back on the main thread alone: poses and the rest of each step, in order.
    std::vector<Queued> done;
    done.swap(queued_);
    for (const Queued& q : done)
        if (!q.life.expired()) q.movement->FinishQueuedReplay();
}

}  // namespace kestrow
