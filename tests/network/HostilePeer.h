#pragma once
// A client that does not play by the rules: a bare loopback socket from a chosen
// source address (127.0.0.2 is another peer than 127.0.0.1 on the same machine) that
// sends exactly the messages a test gives it and never hangs up on its own. It reads
// the server's messages frame by frame, so a test sees the ErrorMsg it was sent and
// whether the server closed the connection. The benchmarks and fuzz targets that
// attack the login use it too.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "network/ErrorMsg.h"
#include "network/LoginMsg.h"
#include "platform/net/NetworkMessage.h"

namespace kestrow::testing {

class HostilePeer {
  public:
    HostilePeer(const char* sourceAddress, uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, sourceAddress, &source.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server.sin_port = htons(port);
        connected_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof(source)) == 0 &&
                     ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof(server)) == 0;
    }
    ~HostilePeer() {
        if (fd_ >= 0) ::close(fd_);
    }
    HostilePeer(const HostilePeer&) = delete;
    HostilePeer& operator=(const HostilePeer&) = delete;

    bool connected() const { return connected_; }
    // False: a send that the socket cannot take at once is dropped, not waited
    // for (a peer that never reads must not hang its sender).
    bool waitToSend = true;

    template <NetworkMessageType M>
    bool Send(const M& message) {
        NetworkWriter writer;
        return WriteMessage(writer, message) && SendMessage(writer.ToSpan());
    }
    // One message (id and body) in its frame.
    bool SendMessage(std::span<const uint8_t> message) {
        const auto n = static_cast<uint32_t>(message.size());
        std::vector<uint8_t> frame = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                                      static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
        frame.insert(frame.end(), message.begin(), message.end());
        size_t done = 0;
        while (done < frame.size()) {
            const ssize_t sent = ::send(fd_, frame.data() + done, frame.size() - done,
                                        MSG_NOSIGNAL | (waitToSend ? 0 : MSG_DONTWAIT));
            if (sent <= 0) return false;
            done += static_cast<size_t>(sent);
        }
        return true;
    }
    bool SendUnknown(uint16_t id) {
        const uint8_t bytes[] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 1, 2};
        return SendMessage(bytes);
    }

    // Reads what has arrived; true once the server has closed the connection.
    bool Closed() {
        Read();
        return closed_;
    }
    // The id of the first message the server sent, once it is in; 0 before.
    uint16_t firstMessage() {
        Read();
        return firstMessage_;
    }
    // The texts of the ErrorMsgs received so far.
    const std::vector<std::string>& errors() {
        Read();
        return errors_;
    }

  private:
    void Read() {
        uint8_t chunk[4096];
        while (!closed_) {
            const ssize_t n = ::recv(fd_, chunk, sizeof(chunk), MSG_DONTWAIT);
            if (n > 0) {
                buffer_.insert(buffer_.end(), chunk, chunk + n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
            break;
        }
        while (buffer_.size() >= 4) {
            const size_t length = (size_t{buffer_[0]} << 24) | (size_t{buffer_[1]} << 16) |
                                  (size_t{buffer_[2]} << 8) | size_t{buffer_[3]};
            if (buffer_.size() < 4 + length) break;
            NetworkReader reader(std::span<const uint8_t>(buffer_.data() + 4, length));
            uint16_t id = 0;
            ErrorMsg error;
            const bool read = reader.ReadUInt16(id);
            if (read && firstMessage_ == 0) firstMessage_ = id;
            if (read && id == MessageId<ErrorMsg>() && error.Deserialize(reader))
                errors_.push_back(error.text);
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(4 + length));
        }
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    uint16_t firstMessage_ = 0;
    std::vector<uint8_t> buffer_;
    std::vector<std::string> errors_;
};

}  // namespace kestrow::testing
