/*
 * Each call opens its own connection, sends the request, reads until the server closes, and only
 * then splits the text into status and body. A failed connection or an answer that does not look
 * like HTTP/1.x leaves the reply at its defaults, so a caller sees status 0.
 */
#pragma once
// One HTTP/1.1 GET over a real loopback socket, for tests of the metrics server:
// the status and the body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace kestrow::testing {

struct HttpReply {
    int status = 0;  // 0: no answer
    std::string body;
};

inline HttpReply HttpGet(uint16_t port, const std::string& path) {
    HttpReply reply;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return reply;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return reply;
    }
    const std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (send(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return reply;
    }
    std::string raw;
    char buffer[4096];
    // The request asks for Connection: close, so recv returning 0 marks the end of the answer and
    // Content-Length is not needed.
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        raw.append(buffer, static_cast<size_t>(n));
    close(fd);
    const size_t space = raw.find(' ');
    const size_t end = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.", 0) != 0 || space == std::string::npos || end == std::string::npos)
        return reply;
    // In "HTTP/1.1 503 ..." the first space is at index 8, so atoi starts at the 5 and stops after
    // 503.
    reply.status = std::atoi(raw.c_str() + space + 1);
    reply.body = raw.substr(end + 4);
    return reply;
}

}  // namespace kestrow::testing
