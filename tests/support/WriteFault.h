#pragma once

#include "tests/support/FileSizeLimit.h"
#include "tests/support/InjectedWriteFailure.h"

#include <QtGlobal>

namespace vy::test {

// One case of a table of write faults: the disk stops taking data after
// `bytes`, either through the checked files' injected failure ("The disk is
// full") or through a file size limit on the real write path ("The file is
// too large").
struct WriteFault
{
    qint64 bytes;
    bool injected;
};

// What write() returns, run with the fault in place.
template <class Write> auto WithWriteFault(const WriteFault& fault, Write&& write)
{
    if (fault.injected) {
        InjectedWriteFailure failure(fault.bytes);
        return write();
    }
    FileSizeLimit limit(rlim_t(fault.bytes));
    return write();
}

} // namespace vy::test
