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
//
// A queued save is never dropped. When it fails for the file's or the disk's sake (full,
// an I/O error, the file gone, the server lost: SqlError::writeFault, or the check run before each
// job), it stays at the front of the queue, keeping the order, and the writer parks:
// it logs the failure and waits for Retry, which the database calls after a growing
// delay (RetryDelay). While parked the writer "cannot write": waited writes fail at once,
// a read of a key the stuck saves hold fails instead of waiting, and Flush returns. Stop
// tries every job still queued once more and keeps the labels of those not written.
//
// The queue has a bound (SetBound, 4096 writes by default). Reaching it is logged once
// ("Database: the writer's queue holds N writes, its bound; ..."); from then until it has
// drained to half, full() is true: the database then takes no logins and skips the
// periodic saves and the online flags (their state goes out with a later save), so while
// a store is away the queue grows only by the saves of players who leave, which are kept.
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

class Logger;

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
    // Run before each queued job: why the file must not be written now, or empty.
    using Check = std::function<std::string()>;
    // What the status and the metrics show of the writer.
    struct Health {
        bool cannotWrite = false;  // a save failed and waits for its retry
        bool fileProblem = false;  // because the check before it failed
        uint32_t attempts = 0;     // failed attempts of the save at the front
        std::string what;          // that save's label
        std::string reason;        // why its last attempt failed
        size_t waiting = 0;        // jobs queued, the stuck one included
    };

    // `store` is the writing connection; while the thread runs only the writer (and a
    // caller it handed the connection to) uses it. Failures it keeps are logged to `log`.
    explicit DatabaseWriter(RecordStore& store, const Logger* log = nullptr);
    ~DatabaseWriter();
    DatabaseWriter(const DatabaseWriter&) = delete;
    DatabaseWriter& operator=(const DatabaseWriter&) = delete;

    void Start();
    // Finishes every job handed in (a held gate is let go: nothing queued is lost), then
    // ends the thread.
    void Stop();
    bool running() const { return thread_.joinable(); }

    // Hands in a job and returns at once. `bulk` marks the parts of a periodic save;
    // `label` names what it saves in the log lines of its failures.
    void Queue(Keys keys, Body body, bool bulk = false, std::string label = "queued write");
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

    // Waits until no job handed in touches any of the keys; false (at once) when one of
    // them is stuck behind a save that cannot be written.
    bool AwaitKeys(const Keys& keys);
    // Waits until every job handed in is done, or the writer is parked behind a save
    // that cannot be written (then false).
    bool Flush();

    // The check run before each queued job (the database's file identity).
    void SetCheck(Check check);
    Health health() const;
    // Seconds to wait before the retry that follows `attempts` failed attempts: 1 s,
    // doubling, at most 60 s.
    static double RetryDelay(uint32_t attempts);
    // The most writes queued before full() turns true; from the next Push on.
    void SetBound(size_t bound);
    bool full() const;
    // Wakes a parked writer to try the stuck save again.
    void Retry();
    // Runs `body` on the caller's thread while the writer is parked, so it may use the
    // writing connection; false (nothing run) when the writer is not parked.
    bool WhileParked(const std::function<void()>& body);
    // The labels of the queued jobs that a stop could not write either.
    std::vector<std::string> unwritten() const;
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
        std::string label;                 // set for the queued saves, which are kept
    };

    uint64_t Push(Job job);
    void Work();
    // Writes the front job (the lock is not held); false when it must be kept.
    bool WriteFront(const Job& job, std::string& reason, bool& fileProblem);
    void Park(const Job& job, const std::string& reason, bool fileProblem);
    void Finish(const Job& job);
    void NoteSize();
    Outcome CannotWrite() const;
    bool Touches(const Keys& keys) const;
    Outcome RunHere(const Job& job);
    void OpenGate();
    bool HoldsConnection() const;

    RecordStore& store_;
    const Logger* log_;
    Check check_;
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
    bool parked_ = false;    // waits for Retry with the stuck save at the front
    bool retrying_ = false;  // Retry was called while parked
    bool borrowed_ = false;  // WhileParked runs: Retry waits for it
    size_t bound_ = 4096;
    bool full_ = false;  // reached the bound and not yet drained to half of it
    Health health_;      // guarded by the mutex; `waiting` filled on read
    std::vector<std::string> unwritten_;
    std::thread thread_;
};

}  // namespace kestrow
