/*
 * Runs Xvfb as a child process and learns its display number through a pipe. The constructor
 * blocks until the number arrives or the pipe closes, then sets DISPLAY for the whole process, so
 * build it before opening any window. After a failure pid_ is -1 and error_ holds the reason.
 */
#include "platform/render/client/VirtualDisplay.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

namespace kestrow {

namespace {

// Reads what Xvfb writes to -displayfd: the display number and a newline, once it accepts clients.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    // End of file also stops the loop, so a server that exits without writing gives an empty
    // string.
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error_ = "no pipe for Xvfb";
        return;
    }
    std::string fd = std::to_string(pipeFds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args{"Xvfb", "-displayfd", fd,    "-screen", "0",
                                  screen, "-nolisten",  "tcp", "-noreset"};
    // These pointers lead into the strings of args, which must stay unchanged until execvp.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with us even when a test crashes, and keeps quiet.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(pipeFds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    bool failed = pid_ < 0;
    // The parent has to drop its own write end, or ReadLine would never see end of file when the
    // child exits.
    close(pipeFds[1]);
    std::string number = failed ? "" : ReadLine(pipeFds[0]);
    close(pipeFds[0]);
    if (failed || number.empty()) {
        error_ = "Xvfb did not start (scripts/install-deps installs it)";
        if (!failed) waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Waiting collects the ended child, so it does not linger as a zombie.
    waitpid(pid_, nullptr, 0);
}

}  // namespace kestrow
