#pragma once
// A full disk for one test: the process may not write past `bytes` in any file
// (RLIMIT_FSIZE), so every write SQLite makes fails as it would on a full disk, while the
// test binary ignores the SIGXFSZ that would otherwise kill it. Lifted on Lift or at the
// end of the scope.
#include <signal.h>
#include <sys/resource.h>

namespace kestrow::testing {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes = 0) {
        previous_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        Lift();
        signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    void Lift() {
        if (lifted_) return;
        setrlimit(RLIMIT_FSIZE, &old_);
        lifted_ = true;
    }

  private:
    rlimit old_{};
    sighandler_t previous_ = SIG_DFL;
    bool lifted_ = false;
};

}  // namespace kestrow::testing
