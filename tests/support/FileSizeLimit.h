#pragma once

#include <csignal>
#include <sys/resource.h>

namespace vy::test {

// While it lives, every file this process writes fails beyond the given size
// (EFBIG), as on a disk that fills up: the real write path, Qt's buffering
// included, with no disk to mount. The signal the limit raises is ignored.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mOld);
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = mOld;
        limit.rlim_cur = bytes;
        mSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool IsSet() const { return mSet; }

private:
    struct rlimit mOld = {};
    void (*mOldHandler)(int) = nullptr;
    bool mSet = false;
};

} // namespace vy::test
