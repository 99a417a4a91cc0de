#include "persistence/DatabaseWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/Logger.h"

namespace kestrow {

DatabaseWriter::DatabaseWriter(RecordStore& store, const Logger* log) : store_(store), log_(log) {}

DatabaseWriter::~DatabaseWriter() {
    Stop();
}

void DatabaseWriter::Start() {
    Stop();
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    thread_ = std::thread([this] { Work(); });
}

void DatabaseWriter::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        held_ = false;
        parked_ = false;
    }
    changed_.notify_all();
    thread_.join();
}

void DatabaseWriter::Queue(Keys keys, Body body, bool bulk, std::string label) {
    Job job{std::move(keys), std::move(body), bulk, 0, false, nullptr, std::move(label)};
    if (!running()) {
        RunHere(job);
        return;
    }
    Push(std::move(job));
}

DatabaseWriter::Outcome DatabaseWriter::Run(Keys keys, Body body) {
    Job job{std::move(keys), std::move(body), false, 0, true, nullptr, {}};
    bool nested = false;
    if (!running()) return RunHere(job);
    {
        std::lock_guard lock(mutex_);
        nested = HoldsConnection();
        // Its turn would come only after the stuck save: the caller learns it now.
        if (!nested && health_.cannotWrite) return CannotWrite();
    }
    if (nested) return RunHere(job);  // a write inside a write, on the connection it holds
    Body run = job.body;
    const uint64_t ticket = Push(std::move(job));
    std::unique_lock lock(mutex_);
    OpenGate();
    changed_.wait(lock, [&] { return handedOver_ == ticket; });
    holder_ = std::this_thread::get_id();
    lock.unlock();
    // Every job before this one is written and the writer waits: the connection is ours.
    Outcome outcome;
    outcome.ok = run(store_);
    if (!outcome.ok) outcome.error = store_.lastError();
    lock.lock();
    holder_ = {};
    handedOver_ = 0;
    changed_.notify_all();
    changed_.wait(lock, [&] { return doneThrough_ >= ticket; });
    return outcome;
}

uint64_t DatabaseWriter::QueueTracked(Keys keys, Body body, std::shared_ptr<Outcome> outcome) {
    Job job{std::move(keys), std::move(body), false, 0, false, std::move(outcome), {}};
    if (!running()) {
        *job.outcome = RunHere(job);
        return 0;
    }
    {
        std::lock_guard lock(mutex_);
        if (health_.cannotWrite) {
            *job.outcome = CannotWrite();
            return 0;
        }
    }
    return Push(std::move(job));
}

bool DatabaseWriter::Done(uint64_t ticket) const {
    std::lock_guard lock(mutex_);
    return doneThrough_ >= ticket;
}

bool DatabaseWriter::BehindBulk(uint64_t ticket) const {
    std::lock_guard lock(mutex_);
    return std::any_of(queue_.begin(), queue_.end(),
                       [ticket](const Job& job) { return job.bulk && job.ticket < ticket; });
}

// Called with the lock held or by the holder itself: only the holder's thread ever sets
// or clears it while it is its own.
bool DatabaseWriter::HoldsConnection() const {
    return holder_ == std::this_thread::get_id();
}

bool DatabaseWriter::WaitFor(uint64_t ticket) {
    std::unique_lock lock(mutex_);
    if (doneThrough_ >= ticket) return true;
    if (HoldsConnection()) return false;  // it could only come after the holder's own write
    OpenGate();
    changed_.wait(lock, [&] { return doneThrough_ >= ticket || parked_; });
    return doneThrough_ >= ticket;
}

// Called with the lock held.
DatabaseWriter::Outcome DatabaseWriter::CannotWrite() const {
    return {false, "the database cannot be written (" + health_.what + ": " + health_.reason +
                       "); the save waits for its retry"};
}

DatabaseWriter::Outcome DatabaseWriter::RunHere(const Job& job) {
    Outcome outcome;
    outcome.ok = job.body(store_);
    if (!outcome.ok) outcome.error = store_.lastError();
    return outcome;
}

uint64_t DatabaseWriter::Push(Job job) {
    std::sort(job.keys.begin(), job.keys.end());
    std::lock_guard lock(mutex_);
    job.ticket = nextTicket_++;
    if (job.bulk) ++pendingBulk_;
    const uint64_t ticket = job.ticket;
    queue_.push_back(std::move(job));
    queued_.store(queue_.size(), std::memory_order_relaxed);
    NoteSize();
    changed_.notify_all();
    return ticket;
}

// Called with the lock held, whenever the queue grew or shrank.
void DatabaseWriter::NoteSize() {
    if (!full_ && queue_.size() >= bound_) {
        full_ = true;
        if (log_)
            log_->Error("Database: the writer's queue holds " + std::to_string(queue_.size()) +
                        " writes, its bound; logins, periodic saves and online flags wait "
                        "until it drains");
    } else if (full_ && queue_.size() <= bound_ / 2) {
        full_ = false;
        if (log_) log_->Info("Database: the writer's queue drained below its bound");
    }
}

void DatabaseWriter::SetBound(size_t bound) {
    std::lock_guard lock(mutex_);
    bound_ = std::max<size_t>(bound, 1);
}

bool DatabaseWriter::full() const {
    std::lock_guard lock(mutex_);
    return full_;
}

void DatabaseWriter::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] {
            return (!queue_.empty() && !held_ && !parked_) || (stopping_ && !parked_);
        });
        if (queue_.empty()) return;  // stopping, and everything handed in is written
        // The job stays at the front while it is written, so its keys count as pending.
        const Job& job = queue_.front();
        if (job.handOver) {
            handedOver_ = job.ticket;
            changed_.notify_all();
            changed_.wait(lock, [this] { return handedOver_ == 0; });
        } else {
            const bool last = stopping_;  // a stop gives each job one more try
            lock.unlock();
            std::string reason;
            bool fileProblem = false;
            const bool kept = !WriteFront(job, reason, fileProblem);
            lock.lock();
            if (kept && !last && !stopping_) {
                Park(job, reason, fileProblem);
                continue;
            }
            if (kept) {
                unwritten_.push_back(job.label);
                if (log_)
                    log_->Error("Database: not written at the stop: " + job.label + ": " + reason);
            } else if (!job.label.empty()) {
                if (health_.cannotWrite && log_)
                    log_->Info("Database: written again: " + job.label + " after " +
                               std::to_string(health_.attempts) + " failed attempt(s)");
                health_ = {};
            }
        }
        Finish(job);
        queue_.pop_front();
        NoteSize();
        queued_.store(queue_.size(), std::memory_order_relaxed);
        changed_.notify_all();
    }
}

// A queued save that failed for the file's or the disk's sake is kept; any other outcome
// (written, or a fault in its rows, already logged) ends it.
bool DatabaseWriter::WriteFront(const Job& job, std::string& reason, bool& fileProblem) {
    if (!job.label.empty() && check_) {
        reason = check_();
        if (!reason.empty()) {
            fileProblem = true;
            return false;
        }
    }
    const bool ok = job.body(store_);
    if (job.outcome) {
        job.outcome->ok = ok;
        if (!ok) job.outcome->error = store_.lastError();
    }
    if (ok || job.label.empty() || !store_.lastErrorWasWriteFault()) return true;
    reason = store_.lastError();
    return false;
}

// Called with the lock held.
void DatabaseWriter::Park(const Job& job, const std::string& reason, bool fileProblem) {
    health_.cannotWrite = true;
    health_.fileProblem = fileProblem;
    ++health_.attempts;
    health_.what = job.label;
    health_.reason = reason;
    parked_ = true;
    retrying_ = false;
    if (log_) {
        char delay[32];
        std::snprintf(delay, sizeof delay, "%g", RetryDelay(health_.attempts));
        log_->Error("Database: cannot write: " + job.label + " not written (attempt " +
                    std::to_string(health_.attempts) + "): " + reason +
                    "; kept in memory, next try in " + delay + " s");
    }
    changed_.notify_all();
}

double DatabaseWriter::RetryDelay(uint32_t attempts) {
    return std::min(60.0, std::exp2(std::min<uint32_t>(attempts, 7) - 1.0));
}

void DatabaseWriter::Retry() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !borrowed_; });
    if (!parked_) return;
    parked_ = false;
    changed_.notify_all();
}

bool DatabaseWriter::WhileParked(const std::function<void()>& body) {
    {
        std::lock_guard lock(mutex_);
        if (!parked_ || borrowed_) return false;
        borrowed_ = true;
    }
    body();
    std::lock_guard lock(mutex_);
    borrowed_ = false;
    changed_.notify_all();
    return true;
}

void DatabaseWriter::SetCheck(Check check) {
    std::lock_guard lock(mutex_);
    check_ = std::move(check);
}

DatabaseWriter::Health DatabaseWriter::health() const {
    std::lock_guard lock(mutex_);
    Health health = health_;
    health.waiting = queue_.size();
    return health;
}

std::vector<std::string> DatabaseWriter::unwritten() const {
    std::lock_guard lock(mutex_);
    return unwritten_;
}

// Called with the lock held.
void DatabaseWriter::Finish(const Job& job) {
    if (job.bulk) --pendingBulk_;
    doneThrough_ = job.ticket;
}

// Called with the lock held. A read names a key or two and few jobs are ever queued, so
// a binary search in each job's sorted keys is all it takes.
bool DatabaseWriter::Touches(const Keys& keys) const {
    return std::any_of(queue_.begin(), queue_.end(), [&keys](const Job& job) {
        return std::any_of(keys.begin(), keys.end(), [&job](Key key) {
            return std::binary_search(job.keys.begin(), job.keys.end(), key);
        });
    });
}

bool DatabaseWriter::AwaitKeys(const Keys& keys) {
    if (!running()) return true;
    std::unique_lock lock(mutex_);
    // A callback inside a handed-over write would otherwise wait for its own write.
    if (!Touches(keys) || HoldsConnection()) return true;
    OpenGate();
    changed_.wait(lock, [&] { return !Touches(keys) || parked_; });
    return !Touches(keys);
}

bool DatabaseWriter::Flush() {
    if (!running()) return true;
    std::unique_lock lock(mutex_);
    if (queue_.empty() || HoldsConnection()) return queue_.empty();
    OpenGate();
    changed_.wait(lock, [this] { return queue_.empty() || parked_; });
    return queue_.empty();
}

size_t DatabaseWriter::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

size_t DatabaseWriter::pendingBulk() const {
    std::lock_guard lock(mutex_);
    return pendingBulk_;
}

void DatabaseWriter::Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

bool DatabaseWriter::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

// Called with the lock held. Whoever waits for a held job lets the writer go on, so a
// held gate never stalls anything for good.
void DatabaseWriter::OpenGate() {
    if (!held_) return;
    held_ = false;
    changed_.notify_all();
}

void DatabaseWriter::Release() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

}  // namespace kestrow
