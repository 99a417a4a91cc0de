#pragma once
// A few threads for work that must not stall the frame. Two ways to use them:
//   - Run: a job that outlives the frame (a slow hash, a backup). It gets
//     copies of what it needs and returns a value; the frame polls the future
//     in a later frame and applies the result itself. Such a job never touches
//     the world.
//   - RunInShares: one piece of the frame cut into shares while the frame
//     thread takes part and waits for the rest (the move replays, the socket
//     writes). A share may read the world, which nobody changes meanwhile, and
//     write only what its indices own (a player's own transform, a
//     connection's own queue); objects, colliders and physics writes stay with
//     the frame thread (FrameThread checks it).
//
// Jobs start in the order they were handed in. Destroying the pool lets the
// running jobs finish and drops the queued ones (their futures report a broken
// promise), so a stopping server never waits for a queue of work nobody wants.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace kestrow {

class WorkerPool {
  public:
    // At least one thread.
    explicit WorkerPool(size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    template <class F>
    std::future<std::invoke_result_t<F>> Run(F job) {
        using R = std::invoke_result_t<F>;
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(job));
        std::future<R> result = task->get_future();
        Post([task] { (*task)(); });
        return result;
    }

    // Runs work(begin, end) over [0, count) in up to `shares` contiguous shares of equal
    // size, and returns once all are done. The calling thread runs the first share and
    // then takes every share that no worker of `pool` has claimed yet (none: all on the
    // caller), so a busy or sleeping pool delays the frame by no more than the shares
    // already under way. Each index lies in exactly one share, so work on different
    // indices may run at once.
    static void RunInShares(WorkerPool* pool, size_t count, size_t shares,
                            const std::function<void(size_t begin, size_t end)>& work);

    // How many shares `count` items make when each share should hold at least
    // `atLeast` of them (a thread's wake-up costs more than a share smaller than
    // that saves), for a pool of `workers` threads plus the caller: 1 means "run it
    // on the caller".
    static size_t SharesFor(size_t count, size_t atLeast, size_t workers);

    // The cores this process may run on (its CPU affinity, as taskset or a container
    // sets it), at least 1; hardware_concurrency() counts the machine's instead.
    static size_t UsableCores();

    size_t threads() const { return threads_.size(); }
    // Jobs handed in and not yet started.
    size_t queued() const;

    // True when the future's value can be taken without waiting.
    template <class R>
    static bool Ready(const std::future<R>& future) {
        return future.valid() &&
               future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

  private:
    void Post(std::function<void()> job);
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace kestrow
