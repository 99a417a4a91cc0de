#pragma once
// The one thread that writes the server's database, on the writing connection (the frame
// reads on another). Every write of the server is a job in its queue, run one at a time in
// the order it was handed in, so a newer write of a character can never be overtaken by an
// older one. The frame hands in plain values (copied inside the frame) and goes on; SQLite's
// work and its fsyncs happen here, while the frame's connection keeps reading (WAL readers
// never wait for the writer).
//
// A write whose caller waits for the outcome (Run) takes its turn in the same queue, but
// runs on the caller's thread: when its turn comes the writer hands it the connection and
// waits. So callbacks inside such a save run on the frame thread, as they always did.
//
// Each job names what it touches (keys such as a character or an account, as hashes). A
// read on the frame that must see every write handed in before it waits only for the jobs
// that touch its keys (AwaitKeys), so a login of one account never waits behind a save of
// others. Two things sharing a hash only make a read wait for a write it did not need.
//
// Jobs must not touch the world: they get their rows by value and a RecordStore. Lines
// they log go to the world's logger, which is safe from two threads.
//
// Without a started thread (the database failed to connect, or is closed) a job runs at
// once on the caller's thread; against a closed store it fails with the usual
// "Database: <label> failed: not connected" line.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "persistence/RecordStore.h"

namespace kestrow {

class DatabaseWriter {
  public:
    // True when the job's writes were kept.
    using Body = std::function<bool(RecordStore&)>;
    // What a job touches, hashed: a periodic save names thousands, which the frame hands
    // in without making a text or a map entry for each.
    using Key = uint64_t;
    using Keys = std::vector<Key>;
    struct Outcome {
        bool ok = false;
        std::string error;  // the store's reason when not ok
    };

    // `store` is the writing connection; while the thread runs only the writer (and a
    // caller it handed the connection to) uses it.
    explicit DatabaseWriter(RecordStore& store);
    ~DatabaseWriter();
    DatabaseWriter(const DatabaseWriter&) = delete;
    DatabaseWriter& operator=(const DatabaseWriter&) = delete;

    void Start();
    // Finishes every job handed in (a held gate is let go: nothing queued is lost), then
    // ends the thread.
    void Stop();
    bool running() const { return thread_.joinable(); }

    // Hands in a job and returns at once. `bulk` marks the parts of a periodic save.
    void Queue(Keys keys, Body body, bool bulk = false);
    // Hands in a job and waits for its outcome.
    Outcome Run(Keys keys, Body body);
    // Hands in a job whose outcome the caller collects later (Done, then `outcome`); the
    // ticket it returns is 0 when the job ran at once.
    uint64_t QueueTracked(Keys keys, Body body, std::shared_ptr<Outcome> outcome);
    bool Done(uint64_t ticket) const;
    // A part of a periodic save was handed in before this ticket and is not done.
    bool BehindBulk(uint64_t ticket) const;
    // False only when called inside a handed-over write, which the ticket is behind.
    bool WaitFor(uint64_t ticket);

    // Waits until no job handed in touches any of the keys.
    void AwaitKeys(const Keys& keys);
    // Waits until every job handed in is done.
    void Flush();
    // Jobs handed in and not yet done: all of them, and the periodic save's parts.
    size_t pending() const;
    size_t pendingBulk() const;
    // What pending() last was, read without the writer's lock: for a sampler that must
    // never wait for the writer (the metrics).
    size_t pendingSample() const { return queued_.load(std::memory_order_relaxed); }

    // Tests force an interleaving with this gate: while held, the writer starts no
    // further job (the one it is writing finishes), until Release or until somebody waits
    // for the writer (a read of a key it holds, Run, Flush, Stop): so a test can hand in
    // writes that stay unwritten and show that a read waits for them. Never held in a
    // running server.
    void Hold();
    void Release();
    bool held() const;

  private:
    struct Job {
        Keys keys;  // sorted
        Body body;
        bool bulk = false;
        uint64_t ticket = 0;
        bool handOver = false;             // the caller runs the body on its own thread
        std::shared_ptr<Outcome> outcome;  // filled by the writer for QueueTracked
    };

    uint64_t Push(Job job);
    void Work();
    void Finish(const Job& job);
    bool Touches(const Keys& keys) const;
    Outcome RunHere(const Job& job);
    void OpenGate();
    bool HoldsConnection() const;

    RecordStore& store_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;  // a job was handed in or finished, the gate moved
    std::deque<Job> queue_;            // includes the job being written, at the front
    size_t pendingBulk_ = 0;
    uint64_t nextTicket_ = 1;
    uint64_t doneThrough_ = 0;  // every ticket up to this one is done
    uint64_t handedOver_ = 0;   // the ticket whose caller holds the connection, or 0
    std::thread::id holder_;    // that caller's thread while it writes
    bool held_ = false;
    bool stopping_ = false;
    std::atomic<size_t> queued_{0};
    std::thread thread_;
};

}  // namespace kestrow
