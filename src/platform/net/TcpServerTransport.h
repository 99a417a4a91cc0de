#pragma once
// The server side of the TCP transport: a listening socket and the accepted
// connections, numbered 1, 2, 3, ... in the order they arrive. Polled from the
// frame loop: Poll accepts, reads and reports on the frame thread, Flush writes
// what the frame queued. Flush alone may use threads (SetFlushWorkers): each
// connection's queue is written by one of them, in shares with the calling
// thread, the frame's shared buffer only read, and failures are logged after
// they all return, in slot order. Every limit of TransportSettings is enforced
// here, with the log lines the operators grep for.
//
// A connection lives in a slot of a vector; its user keeps the slot (SlotOf)
// and sends through it, so the frame's thousands of sends look nothing up.
// Slots are reused; the connection id stays unique. A message meant for many
// connections is framed once into the frame's shared buffer (Share) and each
// connection queues only where it lies (SendShared).
#include <sys/epoll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/Socket.h"
#include "platform/net/TcpStream.h"
#include "platform/net/TransportSettings.h"

namespace kestrow {

class WorkerPool;

class Logger;

class TcpServerTransport {
  public:
    struct Callbacks {
        // Before any message of the connection.
        std::function<void(int connectionId)> onConnected;
        // The view is valid during the call only.
        std::function<void(int connectionId, std::span<const uint8_t> message)> onData;
        // Instead of onData when set: also the connection's slot.
        std::function<void(int slot, int connectionId, std::span<const uint8_t> message)>
            onSlotData;
        // Also after Disconnect and after a refused frame or failed write.
        std::function<void(int connectionId)> onDisconnected;
    };

    TcpServerTransport(TransportSettings settings, Logger& log);
    ~TcpServerTransport();
    TcpServerTransport(const TcpServerTransport&) = delete;
    TcpServerTransport& operator=(const TcpServerTransport&) = delete;

    Callbacks callbacks;
    TransportSettings& settings() { return settings_; }
    const TransportSettings& settings() const { return settings_; }

    // Listens on every interface; port 0 picks a free one (see port()).
    // `bindAddress`: a numeric IPv4 or IPv6 address to listen on; empty: every interface.
    bool Start(uint16_t port, const std::string& bindAddress = {});
    // Closes every connection without reporting them.
    void Stop();
    bool active() const { return listener_.valid(); }
    uint16_t port() const { return port_; }

    // Accepts waiting connections, reads every readable one, reports closes.
    void Poll();
    // A framed message in the frame's shared buffer; valid until the next Flush.
    struct Shared {
        size_t offset = 0;
        size_t size = 0;  // with the header; 0: nothing was framed
        explicit operator bool() const { return size > 0; }
    };
    static constexpr int kNoSlot = -1;

    // Queues a message; false (logged) when it is too big or the connection is gone.
    bool Send(int connectionId, std::span<const uint8_t> message);
    // The slot of a connection (kNoSlot when it is gone); stable while it lives.
    int SlotOf(int connectionId) const;
    // Frames a message once for many connections; empty (logged) when it is too big.
    Shared Share(std::span<const uint8_t> message);
    // The message of a Shared, without its header.
    std::span<const uint8_t> Message(Shared shared) const;
    // Queues a shared message on the connection in `slot`; false when it is gone,
    // or when its queue is full (the connection is then closed, with a log line).
    bool SendShared(int slot, Shared shared);
    // Bytes queued for the connection in `slot` and not yet written.
    size_t PendingBytes(int slot) const;
    // Queuing for a thousand connections waits mostly on memory: their streams
    // and slice lists lie all over the heap. A caller that knows the slots it
    // will queue to asks for a stream's bookkeeping a few slots ahead, then
    // (once that is there) for the end of its slice list. Hints only.
    void PrefetchStream(int slot) const;
    void PrefetchQueueTail(int slot) const;
    // Bytes queued for all connections after the last Flush.
    size_t totalPendingBytes() const { return totalPending_; }
    // What one connection may keep queued: maxPendingSendBytes, or, while all
    // together have more than maxTotalPendingSendBytes queued, its share of that.
    size_t QueueLimit() const;
    // Writes every connection's queue; a connection whose socket fails is closed.
    void Flush();
    // Threads that write the queues beside the caller's own during Flush; 0:
    // the caller writes them all. With a thousand connections the writes
    // (the kernel's TCP work, on loopback the receiving side's too) are most of
    // a server's frame; each connection's queue is written by one thread, the
    // shared buffer is only read, and failures are logged after, in order.
    void SetFlushWorkers(size_t workers);
    // Closes at once; reported as disconnected at the next Poll.
    void Disconnect(int connectionId);
    std::string GetAddress(int connectionId) const;
    // The kernel's smoothed round trip time of the connection in milliseconds, or a
    // negative number when it has none (gone, or not TCP).
    double RoundTripMs(int connectionId) const;
    size_t connectionCount() const { return slotById_.size(); }

    // What went through the sockets since the start, counted on the frame thread: messages
    // as reported and as queued, bytes with their 4-byte headers.
    struct Traffic {
        uint64_t messagesIn = 0;
        uint64_t bytesIn = 0;
        uint64_t messagesOut = 0;
        uint64_t bytesOut = 0;
    };
    const Traffic& traffic() const { return traffic_; }

  private:
    struct Entry {
        std::unique_ptr<TcpStream> stream;  // null: a free slot
        int id = 0;
        uint64_t polledIn = 0;  // the Poll that last read it, so it is read once
    };
    // What epoll and the backlog remember: the slot, and the id that was in it.
    static uint64_t Key(int slot, int id) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) |
               static_cast<uint32_t>(slot);
    }
    Entry* At(uint64_t key);
    Entry* Live(int slot);
    int TakeSlot();
    bool Queue(int slot, Shared shared);

    bool Listen(uint16_t port);
    bool ListenOn(uint16_t port, const std::string& bindAddress);
    void AcceptAll();
    void ReadReady();
    void ReadOne(int slot, Entry& entry);
    void ReapClosed();
    void CloseForWrite(Entry& entry, const char* reason);
    void FlushRange(size_t begin, size_t end);

    TransportSettings settings_;
    Logger& log_;
    Socket listener_;
    Socket epoll_;
    uint16_t port_ = 0;
    int lastConnectionId_ = 0;
    uint64_t pollCount_ = 0;
    std::vector<Entry> slots_;
    size_t totalPending_ = 0;
    Traffic traffic_;
    std::unique_ptr<WorkerPool> flushPool_;
    std::vector<int> flushing_;         // the slots with something to write, this Flush
    std::vector<uint8_t> flushFailed_;  // per entry of flushing_
    std::vector<int> freeSlots_;
    std::unordered_map<int, int> slotById_;  // for the calls that name a connection by id
    std::vector<uint8_t> shared_;            // this frame's messages for many connections
    std::vector<uint64_t> backlog_;          // hit the per-update limit: read again next Poll
    std::vector<uint64_t> toRead_;
    std::vector<int> closed_;          // slots
    std::vector<epoll_event> events_;  // grown on accept, never per poll
};

}  // namespace kestrow
