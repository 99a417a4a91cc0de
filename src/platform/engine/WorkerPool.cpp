/*
 * Feeds jobs to a fixed set of threads through one queue guarded by a mutex. Post appends a job
 * and wakes one thread; Work takes the front job and runs it with the mutex released, so jobs can
 * overlap. The destructor raises the stop flag, empties the queue and joins the threads.
 * RunInShares builds on Run to split an index range between the caller and the pool.
 */
#include "platform/engine/WorkerPool.h"

#include <algorithm>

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

void WorkerPool::RunInShares(WorkerPool* pool, size_t count, size_t shares,
                             const std::function<void(size_t, size_t)>& work) {
    if (count == 0) return;
    if (!pool) shares = 1;
    shares = std::clamp<size_t>(shares, 1, count);
    // Rounded up, so the last share may be shorter and there may be fewer shares than asked: 10 in
    // 4 shares gives 0-3, 3-6, 6-9, 9-10, but 5 in 4 gives 0-2, 2-4, 4-5.
    const size_t size = (count + shares - 1) / shares;
    std::vector<std::future<void>> running;
    for (size_t begin = size; begin < count; begin += size) {
        const size_t end = std::min(begin + size, count);
        running.push_back(pool->Run([&work, begin, end] { work(begin, end); }));
    }
    work(0, std::min(size, count));
    for (auto& share : running)
        share.get();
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
