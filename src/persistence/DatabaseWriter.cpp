#include "persistence/DatabaseWriter.h"

#include <algorithm>

namespace kestrow {

DatabaseWriter::DatabaseWriter(RecordStore& store) : store_(store) {}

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
    }
    changed_.notify_all();
    thread_.join();
}

void DatabaseWriter::Queue(Keys keys, Body body, bool bulk) {
    Job job{std::move(keys), std::move(body), bulk, 0, false, nullptr};
    if (!running()) {
        RunHere(job);
        return;
    }
    Push(std::move(job));
}

DatabaseWriter::Outcome DatabaseWriter::Run(Keys keys, Body body) {
    Job job{std::move(keys), std::move(body), false, 0, true, nullptr};
    bool nested = false;
    if (!running()) return RunHere(job);
    {
        std::lock_guard lock(mutex_);
        nested = HoldsConnection();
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
    Job job{std::move(keys), std::move(body), false, 0, false, std::move(outcome)};
    if (!running()) {
        *job.outcome = RunHere(job);
        return 0;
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
    changed_.wait(lock, [&] { return doneThrough_ >= ticket; });
    return true;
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
    changed_.notify_all();
    return ticket;
}

void DatabaseWriter::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return (!queue_.empty() && !held_) || stopping_; });
        if (queue_.empty()) return;  // stopping, and everything handed in is written
        // The job stays at the front while it is written, so its keys count as pending.
        const Job& job = queue_.front();
        if (job.handOver) {
            handedOver_ = job.ticket;
            changed_.notify_all();
            changed_.wait(lock, [this] { return handedOver_ == 0; });
        } else {
            lock.unlock();
            const bool ok = job.body(store_);
            if (job.outcome) {
                job.outcome->ok = ok;
                if (!ok) job.outcome->error = store_.lastError();
            }
            lock.lock();
        }
        Finish(job);
        queue_.pop_front();
        queued_.store(queue_.size(), std::memory_order_relaxed);
        changed_.notify_all();
    }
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

void DatabaseWriter::AwaitKeys(const Keys& keys) {
    if (!running()) return;
    std::unique_lock lock(mutex_);
    // A callback inside a handed-over write would otherwise wait for its own write.
    if (!Touches(keys) || HoldsConnection()) return;
    OpenGate();
    changed_.wait(lock, [&] { return !Touches(keys); });
}

void DatabaseWriter::Flush() {
    if (!running()) return;
    std::unique_lock lock(mutex_);
    if (queue_.empty() || HoldsConnection()) return;
    OpenGate();
    changed_.wait(lock, [this] { return queue_.empty(); });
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
