#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/engine/WorkerPool.h"

using namespace kestrow;

// Every job runs once and hands its own value back, whichever thread took it.
TEST(WorkerPool, RunsEveryJobOnceAndReturnsItsValue) {
    WorkerPool pool(3);
    EXPECT_EQ(pool.threads(), 3u);
    std::atomic<int> runs{0};
    std::vector<std::future<int>> results;
    for (int i = 0; i < 100; ++i)
        results.push_back(pool.Run([i, &runs] {
            ++runs;
            return i * i;
        }));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(results[static_cast<size_t>(i)].get(), i * i);
    EXPECT_EQ(runs.load(), 100);
    EXPECT_EQ(WorkerPool(0).threads(), 1u);
}

// A stopping pool finishes the job that runs and drops the queued ones, whose futures
// then say so instead of waiting for ever.
TEST(WorkerPool, DestroyingItDropsQueuedJobsWithABrokenPromise) {
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::promise<void> started;
    std::future<int> running;
    std::future<int> queued;
    std::thread stopper;
    {
        auto pool = std::make_unique<WorkerPool>(1);
        running = pool->Run([gate, &started] {
            started.set_value();
            gate.wait();
            return 1;
        });
        queued = pool->Run([] { return 2; });
        started.get_future().wait();
        EXPECT_FALSE(WorkerPool::Ready(running));
        EXPECT_EQ(pool->queued(), 1u);
        stopper = std::thread([&pool] { pool.reset(); });
        while (!WorkerPool::Ready(queued))  // the queue is dropped before the join
            std::this_thread::yield();
        release.set_value();
        stopper.join();
    }
    EXPECT_EQ(running.get(), 1);
    EXPECT_THROW(queued.get(), std::future_error);
}
