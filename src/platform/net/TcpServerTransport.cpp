/*
 * Runs a TCP server from a frame loop, with a non-blocking listener and a level-triggered epoll
 * set that holds the accepted connections. Poll accepts, reads and then reaps, in that order,
 * while Send and SendShared only queue and Flush does the writing. A closed stream keeps its slot
 * and its id mapping until ReapClosed frees both and reports it, so closing from inside a handler
 * leaves the slot table intact. Outgoing messages are framed into one buffer that streams refer to
 * by offset, and Flush empties it at the end of the frame.
 */
#include "platform/net/TcpServerTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/engine/Logger.h"
#include "platform/engine/WorkerPool.h"
#include "platform/net/MessageFrame.h"

namespace kestrow {

TcpServerTransport::TcpServerTransport(TransportSettings settings, Logger& log)
    : settings_(settings), log_(log) {}

TcpServerTransport::~TcpServerTransport() {
    Stop();
}

bool TcpServerTransport::Start(uint16_t port, const std::string& bindAddress) {
    if (active()) {
        log_.Warning("[Server] Start: already listening on port " + std::to_string(port_));
        return false;
    }
    // On failure the log text is built before the listener is closed, because closing could
    // overwrite errno.
    if (!(bindAddress.empty() ? Listen(port) : ListenOn(port, bindAddress))) {
        log_.Error("[Server] cannot listen on " +
                   (bindAddress.empty() ? std::string() : bindAddress + " ") + "port " +
                   std::to_string(port) + ": " + LastSocketError());
        listener_.Close();
        return false;
    }
    epoll_ = Socket(epoll_create1(EPOLL_CLOEXEC));
    // Asked of the socket rather than copied from the argument, since port 0 lets the kernel
    // choose.
    port_ = static_cast<uint16_t>(listener_.LocalPort());
    // Ids are incremented before use, so each successful start numbers its first connection 1.
    lastConnectionId_ = 0;
    return epoll_.valid();
}

// One dual-stack socket takes IPv4 and IPv6 clients alike; where IPv6 is
// missing we fall back to plain IPv4.
bool TcpServerTransport::Listen(uint16_t port) {
    const int one = 1;
    const int zero = 0;
    listener_ = Socket(::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (listener_.valid()) {
        setsockopt(listener_.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        // Set explicitly because the system default may be IPv6 only; with 0, IPv4 clients arrive
        // on this socket as mapped addresses.
        setsockopt(listener_.fd(), IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof(zero));
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(port);
        if (::bind(listener_.fd(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
            return ::listen(listener_.fd(), SOMAXCONN) == 0;
        // A port in use is a real failure, so the IPv4 attempt is skipped. Other bind errors, such
        // as a host with no usable IPv6, go on to it.
        if (errno == EADDRINUSE) return false;
    }
    listener_ = Socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener_.valid()) return false;
    setsockopt(listener_.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    return ::bind(listener_.fd(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
           ::listen(listener_.fd(), SOMAXCONN) == 0;
}

// One address only, given as digits: a name would need a resolver, and an
// address that is no address must fail here rather than listen somewhere else.
bool TcpServerTransport::ListenOn(uint16_t port, const std::string& bindAddress) {
    const int one = 1;
    // Large enough for either family; v4 and v6 are two views of the same bytes, and whichever
    // address parses decides the family, the port field and the length passed to bind.
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, bindAddress.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, bindAddress.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        // No system call has failed here, so errno is set by hand to give the error line in Start
        // a reason.
        errno = EINVAL;
        return false;
    }
    listener_ = Socket(::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener_.valid()) return false;
    setsockopt(listener_.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    return ::bind(listener_.fd(), reinterpret_cast<sockaddr*>(&storage), length) == 0 &&
           ::listen(listener_.fd(), SOMAXCONN) == 0;
}

void TcpServerTransport::Stop() {
    slots_.clear();
    freeSlots_.clear();
    slotById_.clear();
    shared_.clear();
    // Ids begin at 1 again on the next Start, so a key left here, say slot 0 with id 1, could
    // match a new connection.
    backlog_.clear();
    closed_.clear();
    listener_.Close();
    epoll_.Close();
    port_ = 0;
}

// Accepting first puts onConnected ahead of any message and lets a new connection be read in the
// same call. Reaping last means slots are freed only when no read is using them, and streams
// closed by the connect and message handlers are reported before Poll returns.
void TcpServerTransport::Poll() {
    if (!active()) return;
    ++pollCount_;
    AcceptAll();
    ReadReady();
    ReapClosed();
}

// Reuses the most recently freed slot before growing the vector. Growing can move the entries, so
// no Entry pointer or reference may be held across this call.
int TcpServerTransport::TakeSlot() {
    if (freeSlots_.empty()) {
        slots_.emplace_back();
        return static_cast<int>(slots_.size() - 1);
    }
    const int slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
}

// Also takes kNoSlot, which gives null. A non-null result may still hold a closed stream that
// waits to be reaped, so callers that queue must check closed() as well.
TcpServerTransport::Entry* TcpServerTransport::Live(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return nullptr;
    Entry& entry = slots_[static_cast<size_t>(slot)];
    return entry.stream ? &entry : nullptr;
}

// Null when the connection the key was made for has gone, even if its slot is taken again.
TcpServerTransport::Entry* TcpServerTransport::At(uint64_t key) {
    // The low half of the key is the slot and the high half the id. A key made for slot 3 and id 7
    // gives null once slot 3 holds id 9.
    Entry* entry = Live(static_cast<int>(static_cast<uint32_t>(key)));
    return entry && entry->id == static_cast<int>(key >> 32) ? entry : nullptr;
}

void TcpServerTransport::AcceptAll() {
    for (;;) {
        Socket client(::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.valid()) {
            // Interrupted, or the peer left before it was accepted: others may still be waiting,
            // so go on.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // EAGAIN: nobody else waiting; anything else: try next poll
        }
        if (!client.ApplyConnectionOptions(settings_)) continue;
        const int id = ++lastConnectionId_;
        const int slot = TakeSlot();
        epoll_event event{};
        // Without EPOLLET, a socket with unread bytes is reported again at the next wait.
        // EPOLLRDHUP also wakes us when the peer shuts down its sending side.
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.u64 = Key(slot, id);
        // Registered before the socket is moved into its stream. On failure the slot goes back to
        // the free list, but the id is not handed out again.
        if (epoll_ctl(epoll_.fd(), EPOLL_CTL_ADD, client.fd(), &event) != 0) {
            freeSlots_.push_back(slot);
            continue;
        }
        slots_[static_cast<size_t>(slot)] =
            Entry{std::make_unique<TcpStream>(std::move(client), settings_), id, 0};
        // From here to ReapClosed, an id in this map means its slot has a stream; Send, GetAddress
        // and RoundTripMs dereference it without a null check.
        slotById_[id] = slot;
        // Room for every connection to be ready at once, grown by doubling: the first accept makes
        // it 2, the third 6, the seventh 14.
        if (events_.size() < slotById_.size()) events_.resize(slotById_.size() * 2);
        if (callbacks.onConnected) callbacks.onConnected(id);
    }
}

void TcpServerTransport::ReadReady() {
    // Connections that hit their message limit come first. They need this list because complete
    // messages may already sit in the stream's own buffer, where epoll cannot see them. Swapping
    // also lets ReadOne add to backlog_ while toRead_ is being walked.
    toRead_.swap(backlog_);
    backlog_.clear();
    // epoll_wait rejects a size of zero, and the array is empty until the first connection is
    // accepted.
    if (!events_.empty()) {
        // A timeout of 0 never blocks the frame; an error returns -1 and the loop below does not
        // run.
        const int ready =
            epoll_wait(epoll_.fd(), events_.data(), static_cast<int>(events_.size()), 0);
        for (int i = 0; i < ready; ++i) {
            const uint64_t key = events_[static_cast<size_t>(i)].data.u64;  // packed: copy it
            toRead_.push_back(key);
        }
    }
    for (uint64_t key : toRead_) {
        Entry* entry = At(key);
        // A connection can be in the backlog and reported by epoll too; the second key is skipped,
        // so the message limit holds per Poll. New entries start at 0, which never matches because
        // the count is raised before reading.
        if (!entry || entry->polledIn == pollCount_) continue;
        entry->polledIn = pollCount_;
        ReadOne(static_cast<int>(static_cast<uint32_t>(key)), *entry);
    }
    toRead_.clear();
}

void TcpServerTransport::ReadOne(int slot, Entry& entry) {
    TcpStream& stream = *entry.stream;
    const int id = entry.id;
    // A handler of a connection read earlier in this Poll may have closed this one.
    if (stream.closed()) return;
    const auto result = stream.Receive([&](std::span<const uint8_t> message) {
        ++traffic_.messagesIn;
        traffic_.bytesIn += message.size() + 4;
        if (callbacks.onSlotData) {
            callbacks.onSlotData(slot, id, message);
        } else if (callbacks.onData) {
            callbacks.onData(id, message);
        }
    });
    switch (result) {
        case TcpStream::ReceiveResult::Drained:
            return;
        case TcpStream::ReceiveResult::LimitReached:
            backlog_.push_back(Key(slot, id));
            return;
        case TcpStream::ReceiveResult::BadHeader:
            log_.Warning("[Server]: possible allocation attack with a header of: " +
                         std::to_string(stream.badLength()) + " bytes  from connectionId: " +
                         std::to_string(id) + " IP: " + stream.address());
            // With an unusable length there is no telling where the next frame begins, so the
            // connection cannot go on.
            stream.Close();
            return;
        case TcpStream::ReceiveResult::Closed:
            // Receive may only have set the closed flag when the peer left; this call also
            // releases the socket.
            stream.Close();
            return;
    }
}

// Reported in the order they arrived. A handler may also have closed streams of
// other connections while we read.
void TcpServerTransport::ReapClosed() {
    for (size_t slot = 0; slot < slots_.size(); ++slot)
        if (slots_[slot].stream && slots_[slot].stream->closed())
            closed_.push_back(static_cast<int>(slot));
    if (closed_.empty()) return;
    // Slot order is not arrival order once slots are reused: with id 5 in slot 0 and id 2 in slot
    // 1, 2 is reported first.
    std::sort(closed_.begin(), closed_.end(), [&](int a, int b) {
        return slots_[static_cast<size_t>(a)].id < slots_[static_cast<size_t>(b)].id;
    });
    for (int slot : closed_) {
        Entry& entry = slots_[static_cast<size_t>(slot)];
        const int id = entry.id;
        // The slot and the id mapping are released before the callback, so a handler that looks
        // the id up finds it gone. The id was copied because this reset sets it to 0.
        entry = Entry{};
        slotById_.erase(id);
        freeSlots_.push_back(slot);
        if (callbacks.onDisconnected) callbacks.onDisconnected(id);
    }
    closed_.clear();
}

int TcpServerTransport::SlotOf(int id) const {
    auto it = slotById_.find(id);
    return it == slotById_.end() ? kNoSlot : it->second;
}

// Returns offsets rather than a pointer because shared_ may move as later messages are appended. A
// 20-byte message framed when the buffer holds 100 bytes gives offset 100 and size 24.
TcpServerTransport::Shared TcpServerTransport::Share(std::span<const uint8_t> message) {
    if (message.size() > static_cast<size_t>(settings_.maxMessageSize)) {
        log_.Error("[Server] Send: message too big: " + std::to_string(message.size()) +
                   ". Limit: " + std::to_string(settings_.maxMessageSize));
        return {};
    }
    const size_t offset = shared_.size();
    if (!FrameMessage(message, shared_)) return {};
    return Shared{offset, shared_.size() - offset};
}

// The view points into shared_, so a later Share that grows the buffer can invalidate it, while
// the Shared itself stays usable until Flush.
std::span<const uint8_t> TcpServerTransport::Message(Shared shared) const {
    if (!shared) return {};
    return std::span<const uint8_t>(shared_).subspan(shared.offset + kFrameHeaderSize,
                                                     shared.size - kFrameHeaderSize);
}

bool TcpServerTransport::Send(int id, std::span<const uint8_t> message) {
    const int slot = SlotOf(id);
    // Checked before framing, so a message to a connection that is gone adds nothing to the shared
    // buffer.
    if (slot == kNoSlot || slots_[static_cast<size_t>(slot)].stream->closed()) return false;
    const Shared shared = Share(message);
    return shared && Queue(slot, shared);
}

bool TcpServerTransport::SendShared(int slot, Shared shared) {
    return shared && Queue(slot, shared);
}

bool TcpServerTransport::Queue(int slot, Shared shared) {
    Entry* entry = Live(slot);
    // The slot may have been freed, or its stream closed earlier in the frame, since the caller
    // looked it up.
    if (!entry || entry->stream->closed()) return false;
    // Over the budget, a connection past its share is the one that has to go.
    switch (entry->stream->QueueShared(shared.offset, shared.size, QueueLimit())) {
        case TcpStream::SendResult::Queued:
            ++traffic_.messagesOut;
            traffic_.bytesOut += shared.size;
            return true;
        case TcpStream::SendResult::TooBig:
            return false;
        case TcpStream::SendResult::Overflow:
            CloseForWrite(*entry, "its send buffer is full");
            return false;
        case TcpStream::SendResult::Closed:
            return false;
    }
    return false;
}

void TcpServerTransport::PrefetchStream(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return;
    if (const TcpStream* stream = slots_[static_cast<size_t>(slot)].stream.get())
        stream->PrefetchBookkeeping();
}

void TcpServerTransport::PrefetchQueueTail(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return;
    if (const TcpStream* stream = slots_[static_cast<size_t>(slot)].stream.get())
        stream->PrefetchQueueTail();
}

size_t TcpServerTransport::PendingBytes(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return 0;
    const Entry& entry = slots_[static_cast<size_t>(slot)];
    return entry.stream ? entry.stream->pendingSendBytes() : 0;
}

// Uses the total measured by the last Flush, so bytes queued since then do not count. With a
// budget of 100 MB, 120 MB pending, 50 connections and 10 MB allowed for each, the limit falls to
// 2 MB. A budget of 0 turns the shared limit off.
size_t TcpServerTransport::QueueLimit() const {
    const size_t budget = settings_.maxTotalPendingSendBytes;
    if (budget == 0 || totalPending_ <= budget) return settings_.maxPendingSendBytes;
    return std::min(settings_.maxPendingSendBytes, budget / std::max<size_t>(1, slotById_.size()));
}

void TcpServerTransport::SetFlushWorkers(size_t workers) {
    flushPool_ = workers > 0 ? std::make_unique<WorkerPool>(workers) : nullptr;
}

// May run on several threads at once. Each index belongs to one range and each slot occurs once in
// flushing_, so a thread touches only its own streams and result bytes and needs no lock. Logging
// and totals are left to Flush.
void TcpServerTransport::FlushRange(size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
        flushFailed_[i] = slots_[static_cast<size_t>(flushing_[i])].stream->Flush(shared_) ? 0 : 1;
}

void TcpServerTransport::Flush() {
    flushing_.clear();
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        const Entry& entry = slots_[slot];
        if (entry.stream && !entry.stream->closed() && entry.stream->pendingSendBytes() > 0)
            flushing_.push_back(static_cast<int>(slot));
    }
    // Sized before the threads start, since they write into it by index.
    flushFailed_.assign(flushing_.size(), 0);
    // Below this many connections a thread's wake-up costs more than it saves.
    constexpr size_t kShareAtLeast = 32;
    const size_t shares =
        flushPool_ ? WorkerPool::SharesFor(flushing_.size(), kShareAtLeast, flushPool_->threads())
                   : 1;
    WorkerPool::RunInShares(flushPool_.get(), flushing_.size(), shares,
                            [this](size_t begin, size_t end) { FlushRange(begin, end); });
    // Counted afresh from what the kernel did not take: a stream that had 10000 bytes queued and
    // wrote 6000 adds 4000. Failed streams add nothing.
    totalPending_ = 0;
    for (size_t i = 0; i < flushing_.size(); ++i) {
        Entry& entry = slots_[static_cast<size_t>(flushing_[i])];
        if (flushFailed_[i]) {
            CloseForWrite(entry, "the socket failed");
            continue;
        }
        totalPending_ += entry.stream->pendingSendBytes();
    }
    // Must come after all writes. By now each flushed stream has copied its unsent shared bytes
    // into its own queue, so no later write needs this buffer, and Shared values from this frame
    // are void.
    shared_.clear();
}

// Only closes the stream; the entry stays until ReapClosed reports it, which keeps the slot
// indices in Flush valid.
void TcpServerTransport::CloseForWrite(Entry& entry, const char* reason) {
    log_.Warning("[Server] Send: closing connectionId: " + std::to_string(entry.id) + " because " +
                 reason);
    entry.stream->Close();
}

void TcpServerTransport::Disconnect(int id) {
    // An unknown id becomes kNoSlot, for which Live returns null, so nothing happens.
    if (Entry* entry = Live(SlotOf(id))) entry->stream->Close();
}

std::string TcpServerTransport::GetAddress(int id) const {
    const int slot = SlotOf(id);
    return slot == kNoSlot ? std::string() : slots_[static_cast<size_t>(slot)].stream->address();
}

double TcpServerTransport::RoundTripMs(int id) const {
    const int slot = SlotOf(id);
    if (slot == kNoSlot) return -1;
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (getsockopt(slots_[static_cast<size_t>(slot)].stream->fd(), IPPROTO_TCP, TCP_INFO, &info,
                   &length) != 0)
        return -1;
    // The kernel gives microseconds: 25400 becomes 25.4 ms.
    return info.tcpi_rtt / 1000.0;
}

}  // namespace kestrow
