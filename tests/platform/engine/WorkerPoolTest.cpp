#include <gtest/gtest.h>
#include <sched.h>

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

// Shares cover every index exactly once, the first share runs on the caller, and no
// more shares are made than asked for (nor than there are indices); without a pool
// the caller does it all.
TEST(WorkerPool, RunInSharesCoversEachIndexOnceAndKeepsTheFirstShareOnTheCaller) {
    struct Case {
        size_t count, shares;
        bool pool;
        size_t expectedShares;
    };
    const Case cases[] = {{0, 4, true, 0}, {1, 4, true, 1}, {10, 3, true, 3}, {10, 0, true, 1},
                          {7, 7, true, 7}, {5, 9, true, 5}, {10, 3, false, 1}};
    WorkerPool pool(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " in " + std::to_string(c.shares) +
                     (c.pool ? " with a pool" : " without"));
        std::vector<std::atomic<int>> hits(c.count);
        std::atomic<size_t> shares{0};
        std::atomic<bool> firstOnCaller{false};
        const std::thread::id caller = std::this_thread::get_id();
        WorkerPool::RunInShares(c.pool ? &pool : nullptr, c.count, c.shares,
                                [&](size_t begin, size_t end) {
                                    ++shares;
                                    if (begin == 0)
                                        firstOnCaller = std::this_thread::get_id() == caller;
                                    for (size_t i = begin; i < end; ++i)
                                        ++hits[i];
                                });
        EXPECT_EQ(shares.load(), c.expectedShares);
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(hits[i].load(), 1) << i;
        if (c.count > 0) EXPECT_TRUE(firstOnCaller.load());
    }
}

// A pool whose only thread is busy with something else must not hold the caller:
// the caller takes every share nobody has claimed, and the late jobs find nothing.
TEST(WorkerPool, RunInSharesTakesUnclaimedSharesWhenThePoolIsBusy) {
    WorkerPool pool(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::future<void> blocker = pool.Run([released] { released.wait(); });
    std::vector<std::thread::id> ranOn;
    WorkerPool::RunInShares(&pool, 8, 4,
                            [&](size_t, size_t) { ranOn.push_back(std::this_thread::get_id()); });
    ASSERT_EQ(ranOn.size(), 4u);
    for (const std::thread::id& id : ranOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    release.set_value();
    blocker.get();
}

TEST(WorkerPool, SharesForKeepsSmallWorkOnTheCaller) {
    struct Case {
        size_t count, atLeast, workers, expected;
    };
    const Case cases[] = {{0, 4, 3, 1},   {3, 4, 3, 1},   {8, 4, 3, 2},
                          {100, 4, 3, 4}, {100, 0, 3, 4}, {100, 4, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(WorkerPool::SharesFor(c.count, c.atLeast, c.workers), c.expected)
            << c.count << " items, " << c.atLeast << " a share, " << c.workers << " workers";
}

// Pinned to one core (as taskset or a container would), the process sees one core,
// whatever the machine has.
TEST(WorkerPool, UsableCoresFollowsTheAffinity) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const size_t pinned = WorkerPool::UsableCores();
    ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
    EXPECT_EQ(pinned, 1u);
    EXPECT_EQ(WorkerPool::UsableCores(), static_cast<size_t>(CPU_COUNT(&before)));
}
