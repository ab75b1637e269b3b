#pragma once

#include <csignal>

#include <sys/resource.h>

namespace testing {

// A limit on the size of the files this process writes, for the length of a scope, standing
// in for a full disk without any privilege: a write that would pass the limit writes what fits
// and then fails (EFBIG); with a limit of 0 nothing can be written at all. SIGXFSZ, which
// would end the process, is ignored meanwhile. The limit holds for every file, the test's own
// output too where it goes to a file: keep the scope to the write and check after it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        _signal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &_old);
        rlimit limit = _old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old{};
    void (*_signal)(int) = SIG_DFL;
};

} // namespace testing
