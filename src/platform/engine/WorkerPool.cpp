#include "platform/engine/WorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>

namespace kestrow {

WorkerPool::WorkerPool(size_t threads) {
    threads = std::max<size_t>(threads, 1);
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    // Outside the lock and before the join: their futures report a broken promise
    // while the running jobs are still finishing.
    dropped.clear();
    for (std::thread& thread : threads_)
        thread.join();
}

namespace {

// What the caller and the pool's jobs share while one RunInShares runs. Jobs that
// start after every share was claimed find nothing to do and never touch `work`,
// which the caller keeps alive until the last claimed share is done.
struct Shares {
    const std::function<void(size_t, size_t)>* work = nullptr;
    size_t count = 0, size = 0, total = 0;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};

    // Runs unclaimed shares until none is left.
    void RunUnclaimed() {
        for (size_t share = next.fetch_add(1); share < total; share = next.fetch_add(1))
            Run(share);
    }
    void Run(size_t share) {
        const size_t begin = share * size;
        (*work)(begin, std::min(begin + size, count));
        if (done.fetch_add(1) + 1 == total) done.notify_all();
    }
};

}  // namespace

void WorkerPool::RunInShares(WorkerPool* pool, size_t count, size_t shares,
                             const std::function<void(size_t, size_t)>& work) {
    if (count == 0) return;
    if (!pool) shares = 1;
    shares = std::clamp<size_t>(shares, 1, count);
    const size_t size = (count + shares - 1) / shares;
    auto state = std::make_shared<Shares>();
    state->work = &work;
    state->count = count;
    state->size = size;
    state->total = (count + size - 1) / size;
    // The first share is the caller's before any worker can wake.
    state->next = 1;
    for (size_t i = 1; i < state->total; ++i)
        pool->Post([state] { state->RunUnclaimed(); });
    state->Run(0);
    state->RunUnclaimed();
    for (size_t seen = state->done.load(); seen < state->total; seen = state->done.load())
        state->done.wait(seen);
}

size_t WorkerPool::SharesFor(size_t count, size_t atLeast, size_t workers) {
    const size_t bySize = count / std::max<size_t>(atLeast, 1);
    return std::clamp<size_t>(bySize, 1, workers + 1);
}

size_t WorkerPool::UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int cores = CPU_COUNT(&set);
        if (cores > 0) return static_cast<size_t>(cores);
    }
    return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}

size_t WorkerPool::queued() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void WorkerPool::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace kestrow
