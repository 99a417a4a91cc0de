#pragma once
// Runs the game's own executable as a player would start it, on a private X
// server with Mesa's software renderer, and hands back its screenshot and its
// log. The process ends by itself once it has saved its screenshot.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/TempFolder.h"

namespace kestrow::testing {

struct ClientRun {
    int exitCode = -1;
    std::filesystem::path screenshot;
    std::string log;

    bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }
};

// A TCP port nobody uses right now, for a host that must not meet another
// test's. It is taken below the range the system hands out to outgoing
// connections (32768 and up on Linux): a port from that range may be the far
// end of some other process's loopback connection a moment later, and the
// host's bind then fails with "Address already in use".
//
// ctest runs each test in a process of its own, and those started together
// have neighbouring process ids; a plain pid offset would start them on
// neighbouring ports, so the second one's probe could pass just before the
// first one's host took the same port. The pid is scattered over the range.
inline int FreePort() {
    static unsigned next = (static_cast<unsigned>(getpid()) * 2654435761u) % 12000;
    for (int tries = 0; tries < 12000; ++tries) {
        const int port = static_cast<int>(20000 + next++ % 12000);
        // Where the host will listen: every interface, IPv6 and IPv4 alike when it can.
        bool free = false;
        if (int fd = socket(AF_INET6, SOCK_STREAM, 0); fd >= 0) {
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_addr = in6addr_any;
            address.sin6_port = htons(static_cast<uint16_t>(port));
            const int zero = 0;
            setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
            free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(fd);
        } else if (int fd4 = socket(AF_INET, SOCK_STREAM, 0); fd4 >= 0) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_ANY);
            address.sin_port = htons(static_cast<uint16_t>(port));
            free = bind(fd4, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(fd4);
        }
        if (free) return port;
    }
    return 0;
}

// Starts the client with `arguments` (plus its own data folder and screenshot)
// and waits for it to exit.
inline ClientRun RunClient(const TempFolder& folder, std::vector<std::string> arguments) {
    ClientRun run;
    run.screenshot = folder.path() / "screenshot.png";
    std::filesystem::path logFile = folder.path() / "client.log";
    arguments.insert(arguments.begin(), KESTROW_EXECUTABLE);
    for (std::string extra : {std::string("--data-dir"), folder.path().string(),
                              std::string("--screenshot"), run.screenshot.string()})
        arguments.push_back(extra);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        unsetenv("KESTROW_QUIET_LOG");  // its log is what the test reads
        // Mesa keeps allocations past exit; the client's own code is leak-checked elsewhere.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    return run;
}

}  // namespace kestrow::testing
