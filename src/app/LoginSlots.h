#pragma once
// The pre-login connections that every bot process of this machine opens
// towards one server, bounded together. A server closes connections from one
// address that have not logged in beyond its bound (32 by default), and
// several bot processes on one machine share one address, so a wave bound per
// process is not enough. Each slot is a file locked with flock() while a bot
// of any process connects and waits for its login's answer; the kernel lets
// the lock go when the holder closes it or dies, so a killed process frees its
// slots at once.
//
// The slot files live in a folder of their own under $XDG_RUNTIME_DIR (else
// the system's temporary folder), named after the server's host and port.
#include <filesystem>
#include <string>

namespace kestrow {

class LoginSlots {
  public:
    // Below the server's default bound, leaving room for players on this machine.
    static constexpr int kDefaultSlots = 24;

    // `base` empty: $XDG_RUNTIME_DIR, else the temporary folder.
    LoginSlots(const std::string& host, int port, int slots = kDefaultSlots,
               const std::filesystem::path& base = {});

    // A held slot (a file descriptor), or -1 when every slot is held or the
    // folder cannot be used; the caller then tries again a little later.
    int TryTake() const;
    // Lets a slot from TryTake go; -1 is ignored.
    static void Give(int slot);

    const std::filesystem::path& folder() const { return folder_; }
    int slots() const { return slots_; }

  private:
    std::filesystem::path folder_;
    int slots_;
};

}  // namespace kestrow
