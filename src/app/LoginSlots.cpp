/*
 * Bounds logins across processes with advisory locks on a fixed number of files. The constructor
 * settles a folder per host, port and user id; TryTake locks the first free file and hands out its
 * descriptor; closing that in Give drops the lock. No object remembers what is held, so the caller
 * must keep the descriptor.
 */
#include "app/LoginSlots.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace kestrow {
namespace {

// A host name or address as a file name: letters, digits, dots and dashes,
// anything else replaced, so no host can reach outside the folder.
std::string FileNamePart(const std::string& host) {
    std::string name;
    for (char c : host.substr(0, 64)) {
        // A leading dot is replaced too: "../a" becomes "_._a".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || (c == '.' && !name.empty());
        name += plain ? c : '_';
    }
    return name;
}

std::filesystem::path BaseFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return runtime;
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : temp;
}

}  // namespace

LoginSlots::LoginSlots(const std::string& host, int port, int slots,
                       const std::filesystem::path& base)
    : folder_((base.empty() ? BaseFolder() : base) /
              ("kestrow-logins-" + FileNamePart(host) + "-" + std::to_string(port) + "-uid" +
               std::to_string(getuid()))),
      slots_(slots > 0 ? slots : 1) {
    std::error_code error;
    // Errors are not reported here; a folder that cannot be used shows up as TryTake returning -1.
    std::filesystem::create_directory(folder_, error);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
}

int LoginSlots::TryTake() const {
    for (int i = 0; i < slots_; ++i) {
        const std::string path = (folder_ / ("slot-" + std::to_string(i))).string();
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) continue;
        // The lock belongs to this one opening of the file, so two calls within one process
        // compete as well.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        close(fd);
    }
    return -1;
}

void LoginSlots::Give(int slot) {
    if (slot >= 0) close(slot);
}

}  // namespace kestrow
