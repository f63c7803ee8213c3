#pragma once

#include "platform/PlatformTestSeams.h"

#include <cerrno>

namespace vy::test {

// While it lives, the program's checked files fail once this many bytes have
// been written, as a disk that fills up ("The disk is full" by default). It
// is disarmed when it goes, also when an assertion ends the test early.
class InjectedWriteFailure
{
public:
    explicit InjectedWriteFailure(qint64 bytes, int error = ENOSPC)
    {
        PlatformTestSeams::FailCheckedWritesAfter(bytes, error);
    }
    ~InjectedWriteFailure() { PlatformTestSeams::FailCheckedWritesAfter(-1, 0); }
    InjectedWriteFailure(const InjectedWriteFailure&) = delete;
    InjectedWriteFailure& operator=(const InjectedWriteFailure&) = delete;
};

} // namespace vy::test
